#include "app/Session.h"

#include "app/ContentCheckCommand.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "app/Course.h"
#include "app/MotionWiring.h"
#include "app/QuitSignals.h"
#include "app/SessionOutputs.h"
#include "app/SoakSampler.h"
#include "autoplay/Autoplay.h"
#include "app/TraceWriter.h"
#include "app/WindowDriver.h"
#include "game_flow/GameGlobals.h"
#include "game_flow/RegisterTypes.h"
#include "presentation/Adverts.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/WorldOrigin.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/input/SdlInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/Store.h"
#include "platform/time/Time.h"
#include "platform/ui/UiSystem.h"

namespace canopy::app {

namespace {
namespace fs = std::filesystem;

std::string findContentDir(const Options& o) {
    if (!o.contentDir.empty()) return o.contentDir;
    std::error_code ec;
    // Next to an installed executable, then the source tree it was built from.
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (!ec) {
        for (const fs::path& p : {exe.parent_path() / "content", exe.parent_path().parent_path() / "content"})
            if (fs::is_directory(p / "scenes")) return p.string();
    }
    if (fs::is_directory(fs::path(CANOPY_CONTENT_DIR) / "scenes")) return CANOPY_CONTENT_DIR;
    return "content";
}

// Seed first: everything random at start-up already draws from it.
uint64_t seedRandom(const Options& o) {
    const uint64_t seed =
        o.seed ? *o.seed : uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    Random::seed(seed);
    return seed;
}

fs::path dataDirOf(const Options& o) { return o.dataDir.empty() ? Store::defaultDataDir() : fs::path(o.dataDir); }

// A script that does not parse ends the session before anything is shown (exit code 2).
bool loadInputScript(const Options& o, std::unique_ptr<InputScriptPlayer>& script) {
    if (o.inputFile.empty()) return true;
    auto parsed = InputScript::load(o.inputFile);
    if (!parsed.ok()) {
        std::cerr << parsed.errorText() << "\n";
        return false;
    }
    script = std::make_unique<InputScriptPlayer>(std::move(parsed.script));
    script->setButtonResolver([](std::string_view path) { return UiSystem::get().buttonCentre(path); });
    return true;
}

// The window comes first: its size is the screen size the interface and the swipes measure. Returns
// whether frames are drawn. Without a display or a sound card the game runs on, and says so.
// The window comes first: its size is the screen size the interface and the swipes measure.
// Returns an exit code to stop with (no display for a window).
std::optional<int> openDevices(const Options& o, WindowDriver& driver) {
    if (auto code = driver.open(o)) return code;
    AudioDevice::get().init(o.headless);
    AudioSystem::get().install();
    PhysicsWorld::get().install();
    UiSystem::get().install();
    installSmoothMotion();
    return std::nullopt;
}

// --play starts a run the way an immediate restart does; the loader would only show the menu.
bool loadFirstScene(const Options& o) {
    const std::string first = o.play ? "Main" : o.startScene;
    adverts::setSwitchedOff(o.noAdverts);
    if (!Engine::get().loadScene(first)) {
        std::cerr << "canopy-dash: the scene \"" << first << "\" could not be loaded (see the lines above)\n";
        return false;
    }
    if (o.play && GameGlobals::instance) GameGlobals::instance->setGameAutoStart();
    return true;
}

// Builds with the address sanitizer take everything down, so that its leak check sees a clean exit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kEndsAtOnce = false;
#else
constexpr bool kEndsAtOnce = true;
#endif

// Returns the exit code raised to 1 when the recording or the trace could not be finished.
// A run that drew nothing, or the start-up benchmark, ends without taking the scenes down.
int teardown(InputRecorder* recorder, TraceWriter& trace, SessionOutputs& outputs, int exitCode, bool endAtOnce) {
    Engine& engine = Engine::get();
    engine.applicationQuit();
    if (recorder) {
        recorder->stop();
        if (!outputs.finishRecording()) {
            std::cerr << "canopy-dash: " << outputs.error() << "\n";
            exitCode = std::max(exitCode, 1);
        }
    }
    trace.close();
    if (trace.failed() && !exitCode) {
        std::cerr << "canopy-dash: --trace: " << trace.error() << "\n";
        exitCode = 1;
    }
    exitCode = std::max(exitCode, engine.exitCode());
    if (kEndsAtOnce && endAtOnce) {
        // Every file is written and closed by now, and nothing else needs putting back (a window
        // goes with the process): it ends here instead of taking down the scenes object by object
        // (a hundredth of a second: a twentieth of a ten-minute headless run).
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    engine.reset();
    AudioDevice::get().shutdown();
    RenderSystem::get().shutdown();
    return exitCode;
}
} // namespace

int runSession(const Options& o) {
    const uint64_t seed = seedRandom(o);
    registerAllTypes();
    Engine& engine = Engine::get();
    engine.setContentDir(findContentDir(o));
    if (o.checkContent) return runContentCheck(engine.contentDir());
    engine.prefetchContent("Main"); // read and parsed meanwhile: every start shows or plays Main

    // The trace opens before the store, so what the store says about a damaged save is in it.
    TraceWriter trace;
    if (!o.traceFile.empty() && !trace.open(o.traceFile)) {
        std::cerr << "canopy-dash: --trace: " << trace.error() << "\n";
        return 2;
    }
    const fs::path dataDir = dataDirOf(o);
    logLine("Canopy Dash ", CANOPY_VERSION, ", seed ", seed, ", content ", engine.contentDir(), ", data ",
            dataDir.string());
    SoundBank::shared(); // the sounds are synthesized in the background while the rest starts
    Store::get().open(dataDir);
    // Every output is tried before the first frame: a long run is never lost to a bad path.
    SessionOutputs outputs;
    if (!trace.flush() || !outputs.open(o)) {
        std::cerr << "canopy-dash: " << (trace.failed() ? "--trace: " + trace.error() : outputs.error()) << "\n";
        return 2;
    }

    std::unique_ptr<InputScriptPlayer> script;
    if (!loadInputScript(o, script)) return 2;
    WindowDriver driver;
    if (auto code = openDevices(o, driver)) return *code;

    std::unique_ptr<InputRecorder> recorder;
    if (!o.recordFile.empty()) {
        recorder = std::make_unique<InputRecorder>(0);
        recorder->start();
        outputs.setRecorder(recorder.get());
    }
    catchQuitSignals(); // after the devices: the windowing library installs its own on opening

    if (!o.courseFile.empty() && !installCourse(o.courseFile)) {
        std::cerr << "canopy-dash: the course " << o.courseFile << " could not be read (see the lines above)\n";
        return 2;
    }
    if (!loadFirstScene(o)) return 1;
    std::unique_ptr<Autoplay> bot;
    if (o.autoplay) bot = std::make_unique<Autoplay>(seed);
    SoakSampler sampler;
    if (bot || o.soakSamples)
        driver.setFrameInput([&bot, &sampler, &o](int frame, double time) {
            if (o.soakSamples) sampler.frame(time);
            if (bot) bot->apply(frame, time);
        });
#ifdef __EMSCRIPTEN__
    // The page's frames end after runSession has handed the tab back to the browser.
    driver.setOnEnd([&](int code) { std::exit(teardown(recorder.get(), trace, outputs, code, !Engine::get().drawsFrames())); });
#endif
    const int exitCode = driver.run(o, trace, outputs, script.get());
    return teardown(recorder.get(), trace, outputs, exitCode, !Engine::get().drawsFrames() || o.benchStartup);
}

} // namespace canopy::app
