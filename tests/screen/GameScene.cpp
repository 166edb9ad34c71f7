/*
 * Resets the engine's shared singletons and loads the real scene into them, then steps it by hand
 * at a fixed rate.
 */
#include "GameScene.h"

#include <gtest/gtest.h>

#include "app/MotionWiring.h"
#include "game_flow/GameGlobals.h"
#include "game_flow/RegisterTypes.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"

namespace canopy::test {

void loadGameScene(bool autoStart, bool tutorialDone) {
    registerAllTypes();
    Store::get().clearForTest();
    // Set after the clear, which would wipe it, and before the scene loads.
    if (tutorialDone) Store::get().setInt("tutorial", 1);
    Input::reset();
    Engine& engine = Engine::get();
    engine.reset();
    engine.setContentDir(CANOPY_SOURCE_DIR "/content");
    AudioDevice::get().init(AudioBackend::Software);
    AudioSystem::get().install();
    PhysicsWorld::get().install();
    UiSystem::get().install();
    app::installSmoothMotion();
    // A failed ASSERT returns from this function only; the calling test carries on.
    ASSERT_TRUE(engine.loadScene("Main"));
    if (autoStart) {
        ASSERT_NE(GameGlobals::instance, nullptr);
        GameGlobals::instance->setGameAutoStart();
    }
}

void runFrames(int n) {
    for (int i = 0; i < n; ++i) {
        Input::beginFrame();
        // The step is fixed, so runFrames(60) passes one second to the engine however fast the
        // machine runs.
        Engine::get().frame(1.0 / 60.0);
    }
}

} // namespace canopy::test
