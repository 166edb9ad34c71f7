// A frame of the running game as a headless session plays it (the bot at the controls, nothing
// drawn), without and with the trace writer's frame line: what a traced run pays a frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "app/TraceWriter.h"
#include "autoplay/Autoplay.h"
#include "game_flow/GameGlobals.h"
#include "game_flow/RegisterTypes.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/Store.h"
#include "platform/time/Time.h"
#include "platform/ui/UiSystem.h"

using namespace canopy;

namespace {

namespace fs = std::filesystem;

struct Game {
    fs::path dir;
    Autoplay bot{7};
    long frame = 0;
    Game() {
        dir = fs::temp_directory_path() / ("canopy-bench-app-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        Random::seed(7);
        Log::setEchoToStderr(false);
        registerAllTypes();
        Engine& engine = Engine::get();
        engine.setContentDir(CANOPY_CONTENT_DIR);
        engine.setDrawsFrames(false);
        Store::get().open(dir / "data");
        Store::get().setInt("tutorial", 1);
        Input::setScreenSize(540, 960);
        AudioDevice::get().init(true);
        AudioSystem::get().install();
        PhysicsWorld::get().install();
        UiSystem::get().install();
        engine.loadScene("Main");
        if (GameGlobals::instance) GameGlobals::instance->setGameAutoStart();
        for (int i = 0; i < 600; ++i) step(); // into the run, the track laid and populated
    }
    ~Game() { fs::remove_all(dir); }
    void step() {
        Input::beginFrame();
        bot.apply(int(frame), Time::timeAsDouble() + 1.0 / 60.0);
        Engine::get().frame(1.0 / 60.0);
        ++frame;
    }
};

Game& game() {
    static Game* g = new Game; // lives to the end: the engine's services hold on to it
    return *g;
}

// Arg 0: the frame alone; 1: the frame and its trace line, written to a file.
void BM_HeadlessFrame(benchmark::State& state) {
    Game& g = game();
    app::TraceWriter trace;
    const bool traced = state.range(0) == 1;
    if (traced && !trace.open((g.dir / "trace.jsonl").string())) {
        state.SkipWithError("the trace file could not be opened");
        return;
    }
    for (auto _ : state) {
        g.step();
        if (traced) trace.frameDone();
    }
    trace.close();
}
BENCHMARK(BM_HeadlessFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
