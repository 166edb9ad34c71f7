#include "app/Session.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/SessionOutputs.h"
#include "app/TraceWriter.h"
#include "game_flow/GameGlobals.h"
#include "game_flow/RegisterTypes.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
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
#include "runner/Controller.h"
#include "runner/CriticalModeController.h"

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

void frameFields(nlohmann::ordered_json& j) {
    GameGlobals* g = GameGlobals::instance;
    j["state"] = g ? g->currentGameState : "";
    Controller* c = Controller::instance;
    if (!c || !c->player) return;
    const glm::vec3 p = c->player->transform().position();
    auto r3 = [](float v) {
        const double r = std::round(double(v) * 1000.0) / 1000.0;
        return r == 0.0 ? 0.0 : r; // no "-0.0" in the trace
    };
    j["pos"] = {r3(p.x), r3(p.y), r3(p.z)};
    j["speed"] = r3(c->currentLevelSpeed);
    j["lane"] = c->trackIndex;
    j["vy"] = r3(c->verticalSpeed);
    j["jumping"] = c->isJumping;
    j["falling"] = c->isFalling;
    j["rolling"] = c->isRolling;
    j["gameOver"] = c->isGameOver;
    if (const CriticalModeController* cm = CriticalModeController::instance) {
        static const char* const names[] = {"Idle", "onEnter", "onExit"};
        j["critical"] = names[std::clamp(int(cm->currentState), 0, 2)];
    }
}

bool timeUp(const Options& o, long framesRun) {
    if (o.frames && framesRun >= *o.frames) return true;
    if (o.seconds && Time::timeAsDouble() >= *o.seconds - 1e-9) return true;
    return false;
}
} // namespace

int runSession(const Options& o) {
    // Seed first: everything random at start-up already draws from it.
    const uint64_t seed =
        o.seed ? *o.seed : uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    Random::seed(seed);

    registerAllTypes();
    Engine& engine = Engine::get();
    engine.setContentDir(findContentDir(o));

    const fs::path dataDir = o.dataDir.empty() ? Store::defaultDataDir() : fs::path(o.dataDir);
    Store::get().open(dataDir);

    TraceWriter trace;
    if (!o.traceFile.empty() && !trace.open(o.traceFile, frameFields)) {
        std::cerr << "canopy-dash: --trace: " << trace.error() << "\n";
        return 2;
    }
    logLine("Canopy Dash ", CANOPY_VERSION, ", seed ", seed, ", content ", engine.contentDir(), ", data ",
            dataDir.string());
    SessionOutputs outputs;
    if (!trace.flush() || !outputs.open(o)) {
        std::cerr << "canopy-dash: " << (trace.failed() ? "--trace: " + trace.error() : outputs.error()) << "\n";
        return 2;
    }

    std::unique_ptr<InputScriptPlayer> script;
    if (!o.inputFile.empty()) {
        auto parsed = InputScript::load(o.inputFile);
        if (!parsed.ok()) {
            std::cerr << parsed.errorText() << "\n";
            return 2;
        }
        script = std::make_unique<InputScriptPlayer>(std::move(parsed.script));
        script->setButtonResolver([](std::string_view path) { return UiSystem::get().buttonCentre(path); });
    }

    // The window comes first: its size is the screen size the interface and the swipes measure.
    const bool wantWindow = !o.headless || !o.screenshotFile.empty();
    if (o.headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!std::getenv("XDG_RUNTIME_DIR")) setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    bool drawing = false;
    if (wantWindow) {
        drawing = RenderSystem::get().init(o.width, o.height, "Canopy Dash", !o.headless);
        if (!drawing) Log::write("No display: the game runs without drawing");
        const char* driver = drawing ? SDL_GetCurrentVideoDriver() : nullptr;
        if (!o.headless && driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy"))
            logLine("No display found (video driver \"", driver,
                    "\"): the window cannot be shown. Set DISPLAY, or use --headless with --seconds or --screenshot");
    }
    Input::setScreenSize(o.width, o.height);

    AudioDevice::get().init(o.headless);
    AudioSystem::get().install();
    SoundBank::shared(); // synthesized now, not as a hitch when the game scene first plays a sound
    PhysicsWorld::get().install();
    UiSystem::get().install();

    std::unique_ptr<InputRecorder> recorder;
    if (!o.recordFile.empty()) {
        recorder = std::make_unique<InputRecorder>(0);
        recorder->start();
    }

    // --play starts a run the way an immediate restart does; the loader would only show the menu.
    const std::string first = o.play ? "Main" : o.startScene;
    if (!engine.loadScene(first)) {
        std::cerr << "canopy-dash: the scene \"" << first << "\" could not be loaded (see the lines above)\n";
        return 1;
    }
    if (o.play && GameGlobals::instance) GameGlobals::instance->setGameAutoStart();

    const bool realTime = !o.headless;
    const double fixedFrame = 1.0 / 60.0;
    long framesRun = 0;
    int exitCode = 0;
    bool shotTaken = o.screenshotFile.empty();
    auto last = std::chrono::steady_clock::now();
    while (!engine.quitRequested() && !timeUp(o, framesRun)) {
        double dt = fixedFrame;
        if (realTime) {
            // Hold the frame rate the game asked for; never step more than a quarter second at once.
            const double target = 1.0 / std::max(1, engine.targetFrameRate());
            auto now = std::chrono::steady_clock::now();
            double elapsed = std::chrono::duration<double>(now - last).count();
            if (elapsed < target) {
                SDL_Delay(Uint32((target - elapsed) * 1000.0));
                now = std::chrono::steady_clock::now();
                elapsed = std::chrono::duration<double>(now - last).count();
            }
            last = now;
            dt = std::min(elapsed, 0.25);
        }
        Input::beginFrame();
        if (drawing) {
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) {
                if (ev.type == SDL_QUIT) engine.requestQuit();
                if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    RenderSystem::get().resize(ev.window.data1, ev.window.data2);
                handleSdlEvent(ev);
            }
        }
        if (script) script->apply(int(framesRun), Time::timeAsDouble() + dt);
        engine.frame(dt);
        ++framesRun;
        trace.frameDone();
        if (trace.failed()) {
            std::cerr << "canopy-dash: --trace: " << trace.error() << "; stopping\n";
            exitCode = 1;
            break;
        }
        if (drawing) {
            RenderSystem::get().render();
            if (!shotTaken && Time::timeAsDouble() + 1e-9 >= o.screenshotAt) {
                shotTaken = true;
                if (!outputs.writeScreenshot()) {
                    std::cerr << "canopy-dash: " << outputs.error() << "; stopping\n";
                    exitCode = 1;
                    break;
                }
                logLine("Screenshot saved to ", o.screenshotFile);
            }
            RenderSystem::get().present();
        }
    }
    if (!shotTaken) {
        Log::write(!drawing ? "Screenshot not taken: nothing is being drawn (no display)"
                   : exitCode ? "Screenshot not taken"
                              : "Screenshot not taken: the run ended before --at");
        outputs.screenshotNotTaken();
    }

    engine.applicationQuit();
    if (recorder) {
        recorder->stop();
        if (!outputs.finishRecording(*recorder)) {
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
    engine.reset();
    AudioDevice::get().shutdown();
    RenderSystem::get().shutdown();
    return exitCode;
}

} // namespace canopy::app
