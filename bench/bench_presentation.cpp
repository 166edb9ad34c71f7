// Start-up cost of the game's sounds: synthesizing the whole sound bank, and one frame of the
// loopback mixer with a typical number of them playing.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioVoice.h"
#include "platform/audio/SoundBank.h"
#include "presentation/sounds/GameSounds.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_SoundBankBuild(benchmark::State& state) {
    for (auto _ : state) {
        canopy::SoundBank bank;
        benchmark::DoNotOptimize(&bank);
    }
}
BENCHMARK(BM_SoundBankBuild)->Unit(benchmark::kMillisecond);

// As at start-up: with the mixer open, so every clip is also uploaded to OpenAL.
void BM_SoundBankBuildAndUpload(benchmark::State& state) {
    auto& dev = canopy::AudioDevice::get();
    dev.init(canopy::AudioBackend::Loopback);
    for (auto _ : state) {
        canopy::SoundBank bank;
        benchmark::DoNotOptimize(&bank);
    }
    dev.shutdown();
}
BENCHMARK(BM_SoundBankBuildAndUpload)->Unit(benchmark::kMillisecond);

void BM_LoopbackFrame(benchmark::State& state) {
    auto& dev = canopy::AudioDevice::get();
    dev.init(canopy::AudioBackend::Loopback);
    const auto& bank = canopy::SoundBank::shared();
    std::vector<std::unique_ptr<canopy::AudioVoice>> voices;
    for (const auto& info : canopy::SoundBank::table()) {
        auto v = std::make_unique<canopy::AudioVoice>();
        v->setClip(bank.find(info.id));
        v->setLoop(true);
        voices.push_back(std::move(v));
        if (int(voices.size()) == state.range(0)) break;
    }
    for (auto& v : voices) v->play();
    for (auto _ : state) dev.advance(1.0 / 60);
    voices.clear();
    dev.shutdown();
}
BENCHMARK(BM_LoopbackFrame)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    canopy::registerGameSounds();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
