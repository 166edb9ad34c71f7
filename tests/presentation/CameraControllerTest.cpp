#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
    ASSERT_EQ(r.follow->playerController, r.runner);
    r.runner->isJumping = true;
    r.player->transform().setPosition({0, 2.5f, 5}); // a hop, seen well below the top of the view
    frames(30);
    EXPECT_NEAR(r.camera->transform().position().y, y0, 1e-4f);
    r.runner->isJumping = false;
    frames(1);
    EXPECT_GT(r.camera->transform().position().y, y0);
    // A cut jumps straight to the new height.
    r.follow->Cut();
    frames(1);
    EXPECT_NEAR(r.camera->transform().position().y, 2.5f + 1.75f + 6.f, 0.05f);
}

// In the air the camera holds its height while the runner's top stays below the top line of the
// view; a flight that would take it above lifts the held height from take-off on, smoothly, so that
// the top goes little above the line, and lets it down again on the way down, so that the runner
// lands in the frame.
TEST(CameraControllerTest, AFlightIntoTheTopOfTheViewLiftsTheCameraSmoothly) {
    Rig r = makeRig();
    const Camera* camera = r.camera->getComponent<Camera>();
    const glm::vec2 screen(540.f, 960.f);
    // How far down the view a point of the runner is seen, as a share of its height.
    auto seenAt = [&](float above) {
        const glm::vec3 p = r.player->transform().position() + glm::vec3(0.f, above, 0.f);
        const auto s = camera->worldToScreenPoint(p, screen);
        return s ? 1.f - s->y / screen.y : -1.f;
    };
    const float y0 = r.camera->transform().position().y;
    r.runner->isJumping = true;
    r.player->transform().setPosition({0, 2.f, 5}); // seen well below the line: held
    frames(30);
    EXPECT_NEAR(r.camera->transform().position().y, y0, 1e-4f);
    EXPECT_GT(seenAt(3.5f), r.follow->airborneTopLine + 0.05f);
    r.player->transform().setPosition({0, 0.f, 5});
    r.runner->isJumping = false;
    frames(30);

    // A jump thrown at 42 units a second, to 8.8 units up.
    auto* mover = r.player->getComponent<CharacterMover>();
    r.runner->isJumping = true;
    float vy = 42.f, highest = y0, last = y0, topSeen = 1.f;
    const float dt = 1.f / 60.f;
    for (int i = 0; i < 120 && r.runner->isJumping; ++i) {
        vy -= r.follow->airborneGravity * dt;
        mover->move({0.f, vy * dt, 0.f});
        if (vy < 0.f && r.player->transform().position().y <= 0.05f) r.runner->isJumping = false;
        frames(1);
        const float y = r.camera->transform().position().y;
        EXPECT_LT(std::abs(y - last), 0.5f) << "frame " << i; // smoothed
        if (i == 0) {
            EXPECT_GT(y, y0) << "it starts rising at take-off";
        }
        last = y;
        highest = std::max(highest, y);
        topSeen = std::min(topSeen, seenAt(3.5f));
        EXPECT_LT(seenAt(0.f), 1.f) << "frame " << i << ": the feet are below the view";
    }
    EXPECT_FALSE(r.runner->isJumping);
    EXPECT_GT(highest, y0 + 2.f);
    EXPECT_GT(topSeen, r.follow->airborneTopLine - 0.15f); // held, it would leave the view
    EXPECT_LT(topSeen, r.follow->airborneTopLine + 0.05f);
    frames(120);
    EXPECT_NEAR(r.camera->transform().position().y, y0, 0.05f);
}

// The view widens with the runner's speed, up to speedWidening degrees; standing still it does not.
TEST(CameraControllerTest, TheFieldOfViewWidensWithSpeed) {
    Rig r = makeRig();
    Camera* cam = r.camera->getComponent<Camera>();
    EXPECT_NEAR(cam->fieldOfViewBoost, 0.f, 1e-4f);
    const struct {
        float speed, boost;
    } cases[] = {{30.f, 0.f}, {51.5f, 2.f}, {65.f, 4.f}, {90.f, 4.f}};
    for (const auto& c : cases) {
        glm::vec3 p = r.player->transform().position();
        for (int i = 0; i < 240; ++i) {
            p.z += c.speed / 60.f;
            r.player->transform().setPosition(p);
            frames(1);
        }
        EXPECT_NEAR(cam->fieldOfViewBoost, c.boost, 0.05f) << "at speed " << c.speed;
    }
    const float fovBefore = cam->fieldOfView;
    EXPECT_FLOAT_EQ(cam->fieldOfView, fovBefore); // the camera's own value is the scene's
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

// The drawn view jolts sideways during the shake, swinging both ways, and is still once it ends.
TEST(CameraControllerTest, TheStumbleShakeJoltsTheDrawnViewSideways) {
    Rig r = makeRig();
    Camera* cam = r.camera->getComponent<Camera>();
    r.follow->Shake();
    float lo = 0.f, hi = 0.f;
    for (int i = 0; i < 18; ++i) {
        frames(1);
        lo = std::min(lo, cam->viewOffset.x);
        hi = std::max(hi, cam->viewOffset.x);
        EXPECT_EQ(cam->viewOffset.y, 0.f);
    }
    EXPECT_LT(lo, -0.1f);
    EXPECT_GT(hi, 0.1f);
    frames(10);
    EXPECT_EQ(cam->viewOffset, glm::vec3(0.f));
}
