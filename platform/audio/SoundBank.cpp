#include "platform/audio/SoundBank.h"

#include "platform/audio/SoundRecipes.h"
#include "platform/audio/Synth.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

namespace canopy {
namespace {
static_assert(SoundBank::kSampleRate == synth::kRate);
constexpr unsigned kMaxThreads = 4;

struct Recipe {
    SoundInfo info;
    recipes::Samples (*render)(int);
    int variant;
};

using K = SoundKind;
namespace r = recipes;

// Every sound id the game plays, with its kind and how it is made.
constexpr Recipe kRecipes[] = {
    {{"MusicStart", K::Music}, r::musicStart, 0},
    {{"MusicGameLoop", K::Music}, r::musicGameLoop, 0},
    {{"MusicPause", K::Music}, r::musicPause, 0},
    {{"MusicStumple", K::Music}, r::musicChase, 0},
    {{"MusicKungfu", K::Music}, r::musicKungfu, 0},
    {{"MusicScore", K::Jingle}, r::musicScore, 0},
    {{"AmbianceJungle", K::Loop}, r::jungleAmbience, 0},
    {{"PlayerFootSteps", K::Loop}, r::footSteps, 0},
    {{"PlayerJump", K::Effect}, r::jump, 0},
    {{"PlayerLand", K::Effect}, r::land, 0},
    {{"PlayerDuck", K::Effect}, r::duck, 0},
    {{"PlayerLeft", K::Effect}, r::swish, -1},
    {{"PlayerRight", K::Effect}, r::swish, 1},
    {{"PlayerStumple", K::Effect}, r::stumble, 0},
    {{"PlayerOuch1", K::Effect}, r::ouch, 1},
    {{"PlayerOuch2", K::Effect}, r::ouch, 2},
    {{"PlayerOuch3", K::Effect}, r::ouch, 3},
    {{"PlayerOuch4", K::Effect}, r::ouch, 4},
    {{"PlayerDeath", K::Effect}, r::death, 0},
    {{"PlayerKarateSingle1", K::Effect}, r::karate, 1},
    {{"PlayerKarateSingle2", K::Effect}, r::karate, 2},
    {{"PlayerKarateSingle3", K::Effect}, r::karate, 3},
    {{"PlayerKarateSingle4", K::Effect}, r::karate, 4},
    {{"PlayerKarateMulti", K::Effect}, r::karate, 0},
    {{"VillainStumple", K::Loop}, r::villainChase, 0},
    {{"VillainHit1", K::Effect}, r::villainHit, 1},
    {{"VillainHit2", K::Effect}, r::villainHit, 2},
    {{"VillainHit3", K::Effect}, r::villainHit, 3},
    {{"VillainHit4", K::Effect}, r::villainHit, 4},
    {{"PowerupCoin", K::Effect}, r::coin, 0},
    {{"PowerupDefault", K::Effect}, r::countTick, 0},
    {{"PowerupLetterStep", K::Effect}, r::letterStep, 0},
    {{"PowerupLetterComplete", K::Effect}, r::letterComplete, 0},
    {{"PowerupEat", K::Effect}, r::eat, 0},
    {{"PowerupCollectVacuum", K::Effect}, r::vacuumCollect, 0},
    {{"PowerupVacuumLoop", K::Loop}, r::vacuumLoop, 0},
    {{"PowerupVacuumEnd", K::Effect}, r::vacuumEnd, 0},
    {{"PowerupPoof", K::Effect}, r::poof, 0},
    {{"UIQuestion", K::Effect}, r::uiQuestion, 0},
    {{"UITap", K::Effect}, r::uiTap, 0},
    {{"UIError", K::Effect}, r::uiError, 0},
    {{"UICharacterUnlock", K::Effect}, r::uiUnlock, 0},
    {{"UICharacterSelect", K::Effect}, r::uiSelect, 0},
    {{"UIWhistle", K::Effect}, r::uiWhistle, 0},
};

constexpr auto kTable = [] {
    std::array<SoundInfo, std::size(kRecipes)> t{};
    for (size_t i = 0; i < t.size(); ++i) t[i] = kRecipes[i].info;
    return t;
}();
} // namespace

SoundBank::SoundBank() {
    const auto start = std::chrono::steady_clock::now();
    // The recipes share nothing but the read-only sine table, so they render side by side;
    // each writes only its own slot, which keeps the result the same whatever the timing.
    // The clips themselves (and OpenAL) are made on this thread afterwards.
    constexpr size_t kCount = std::size(kRecipes);
    std::vector<recipes::Samples> rendered(kCount);
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < kCount;) rendered[i] = kRecipes[i].render(kRecipes[i].variant);
    };
    std::vector<std::thread> helpers;
    const unsigned extra = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads) - 1;
    try {
        for (unsigned i = 0; i < extra; ++i) helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // No threads to be had: this thread renders whatever is left.
    }
    work();
    for (std::thread& h : helpers) h.join();

    clips_.reserve(kCount);
    for (size_t i = 0; i < kCount; ++i)
        clips_.push_back(
            std::make_unique<AudioClip>(std::string(kRecipes[i].info.id), std::move(rendered[i]), kSampleRate));
    buildSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    logLine("Audio: ", clips_.size(), " sounds synthesized in ", int(buildSeconds_ * 1000 + 0.5), " ms");
}

SoundBank::~SoundBank() = default;

const SoundBank& SoundBank::shared() {
    static const SoundBank bank;
    return bank;
}

std::span<const SoundInfo> SoundBank::table() { return kTable; }

const SoundInfo* SoundBank::info(std::string_view id) {
    for (const SoundInfo& s : kTable)
        if (s.id == id) return &s;
    return nullptr;
}

const AudioClip* SoundBank::find(std::string_view id) const {
    for (size_t i = 0; i < kTable.size(); ++i)
        if (kTable[i].id == id) return clips_[i].get();
    return nullptr;
}

} // namespace canopy
