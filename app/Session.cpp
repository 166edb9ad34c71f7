#include "app/Session.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/MotionWiring.h"
#include "app/TraceWriter.h"
#include "app/WindowDriver.h"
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
        std::cerr << "canopy-dash: cannot write the trace file " << o.traceFile << "\n";
        return 2;
    }
    logLine("Canopy Dash ", CANOPY_VERSION, ", seed ", seed, ", content ", engine.contentDir(), ", data ",
            dataDir.string());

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
    WindowDriver driver;
    if (auto code = driver.open(o)) return *code;

    AudioDevice::get().init(o.headless);
    AudioSystem::get().install();
    SoundBank::shared(); // synthesized now, not as a hitch when the game scene first plays a sound
    PhysicsWorld::get().install();
    UiSystem::get().install();
    installSmoothMotion();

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

    driver.run(o, trace, script.get());

    engine.applicationQuit();
    if (recorder) {
        recorder->stop();
        if (!recorder->writeFile(o.recordFile)) std::cerr << "canopy-dash: cannot write " << o.recordFile << "\n";
    }
    trace.close();
    engine.reset();
    AudioDevice::get().shutdown();
    RenderSystem::get().shutdown();
    return 0;
}

} // namespace canopy::app
