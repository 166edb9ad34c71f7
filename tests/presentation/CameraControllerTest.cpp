/*
 * Checks where the camera controller puts the camera as the runner changes lane, ducks, jumps and
 * stumbles. The tests place the player by hand, set the runner's flags or call the camera
 * controller, then step frames and read the camera's position. Sideways and forward the camera
 * follows at once; its height is smoothed, and held while the runner jumps. The expected heights
 * add up the player's position, the 1.75 centre of its mover and the camera's own height.
 */
#include <gtest/gtest.h>

#include "game_flow/GameGlobals.h"
#include "game_flow/RegisterTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/store/Store.h"
#include "presentation/CameraController.h"
#include "runner/Controller.h"
#include "tests/support/Frames.h"

using namespace canopy;

namespace {
struct Rig {
    GameObject* player;
    GameObject* camera;
    Controller* runner;
    CameraController* follow;
};

// The ground box is 1 high and centred at -0.5, so its top lies at 0; the mover is 3.5 high and
// centred at 1.75, so its foot is at 0 too. With a camera height of 6 the camera settles at 7.75.
// The runner component is disabled so that nothing but the test moves the player, yet its flags
// can still be set and are still read by the camera.
Rig makeRig() {
    registerAllTypes();
    Store::get().clearForTest();
    Engine::get().reset();
    PhysicsWorld::get().install();
    auto scene = std::make_unique<Scene>("camera", false);
    GameObject* ground = scene->createObject("Ground");
    ground->transform().localPosition = {0, -0.5f, 0};
    ground->addComponent<BoxCollider>()->size = {40, 1, 100};
    Rig r{};
    r.player = scene->createObject("Player");
    auto* mover = r.player->addComponent<CharacterMover>();
    mover->height = 3.5f;
    mover->center = {0, 1.75f, 0};
    scene->createObject("playerController", r.player);
    r.camera = scene->createObject("Main Camera");
    r.camera->addComponent<Camera>();
    GameObject* main = scene->createObject("Main");
    main->addComponent<GameGlobals>();
    r.runner = main->addComponent<Controller>();
    r.follow = main->addComponent<CameraController>();
    r.follow->cameraTransform = r.camera;
    r.follow->distance = 10;
    r.follow->height = 6;
    r.follow->rotationX = 15;
    Engine::get().setActiveScene(std::move(scene));
    r.runner->setEnabled(false); // the test moves the runner itself
    test::frames(60); // settled on the ground
    return r;
}

using test::frames;
} // namespace

TEST(CameraControllerTest, FollowsTheLaneAtOnceAndTheHeightSmoothly) {
    Rig r = makeRig();
    const glm::vec3 c0 = r.camera->transform().position();
    EXPECT_NEAR(c0.y, 1.75f + 6.f, 0.05f);
    EXPECT_NEAR(c0.z, -10.f, 1e-3f);
    // From z 20 a distance of 10 puts the camera at z 10, and x goes straight to 6. The player's
    // height is unchanged, so c1.y is a settled value to compare the duck with.
    r.player->transform().setPosition({6, 0, 20});
    frames(1);
    const glm::vec3 c1 = r.camera->transform().position();
    EXPECT_NEAR(c1.x, 6.f, 1e-4f);  // the lane: in the same frame
    EXPECT_NEAR(c1.z, 10.f, 1e-4f); // a fixed distance behind
    EXPECT_NEAR(r.camera->transform().eulerAngles().x, 15.f, 1e-3f);

    // Ducking raises the camera height from 6 to 8, so the target moves from 7.75 to 9.75. After
    // one frame the camera must have left the old height but still be below 9.25; 120 frames are
    // enough to arrive.
    r.follow->duckCamera(DuckState::duckStart);
    frames(1);
    const float rising = r.camera->transform().position().y;
    EXPECT_GT(rising, c1.y);
    EXPECT_LT(rising, 1.75f + 8.f - 0.5f); // smoothed, not a jump
    frames(120);
    EXPECT_NEAR(r.camera->transform().position().y, 1.75f + 8.f, 0.05f);
}

TEST(CameraControllerTest, HoldsItsHeightWhileTheRunnerIsInTheAir) {
    Rig r = makeRig();
    const float y0 = r.camera->transform().position().y;
    // The rig never sets this link, so the controller has found the runner by itself. Without it
    // the jump flag set below would have no effect on the camera.
    ASSERT_EQ(r.follow->playerController, r.runner);
    // The flag is raised before the player is moved up, so no frame sees the player at height 8
    // while not jumping, which would start the camera climbing.
    r.runner->isJumping = true;
    r.player->transform().setPosition({0, 8, 5});
    frames(30);
    EXPECT_NEAR(r.camera->transform().position().y, y0, 1e-4f);
    r.runner->isJumping = false;
    frames(1);
    EXPECT_GT(r.camera->transform().position().y, y0);
    // A cut jumps straight to the new height.
    r.follow->Cut();
    frames(1);
    // The player is still at 8, because the disabled runner does not bring it down, so the target
    // is 8 + 1.75 + 6 = 15.75. Smoothing could not cover that distance in the frame since the cut.
    EXPECT_NEAR(r.camera->transform().position().y, 8.f + 1.75f + 6.f, 0.05f);
}

TEST(CameraControllerTest, TheStumbleShakeNeverMovesItVertically) {
    Rig r = makeRig();
    r.follow->Shake();
    float maxSide = 0;
    const float y0 = r.camera->transform().position().y;
    // The player stands at x 0, so whatever x the camera shows is the shake alone. The largest
    // value is kept because a single frame may happen to fall where the offset is zero.
    for (int i = 0; i < 20; ++i) {
        frames(1);
        maxSide = std::max(maxSide, std::abs(r.camera->transform().position().x));
        EXPECT_NEAR(r.camera->transform().position().y, y0, 1e-4f);
    }
    EXPECT_GT(maxSide, 0.f);
    frames(10);
    EXPECT_EQ(r.follow->shake, glm::vec3(0.f)); // exactly zero after the last call
}
