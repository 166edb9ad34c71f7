#include <gtest/gtest.h>

#include "game_flow/GameGlobals.h"
#include "game_flow/RegisterTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/Store.h"
#include "runner/Controller.h"
#include "tests/support/Frames.h"

using namespace canopy;

// The landing after the bomb bonus: 60 physics steps that pull the runner down by gravity and over
// to its lane, the first step not sideways at all, the last leaving a negligible remainder.
TEST(LandingRoutine, EndsOnTheGroundInTheRunnersLane) {
    registerAllTypes();
    Store::get().clearForTest();
    Engine::get().reset();
    PhysicsWorld::get().install();
    auto scene = std::make_unique<Scene>("landing", false);
    GameObject* ground = scene->createObject("Ground");
    ground->transform().localPosition = {0, -0.5f, 0};
    ground->addComponent<BoxCollider>()->size = {40, 1, 100};
    GameObject* player = scene->createObject("Player");
    auto* mover = player->addComponent<CharacterMover>();
    mover->height = 3.5f;
    mover->radius = 0.65f;
    mover->center = {0, 1.75f, 0};
    scene->createObject("playerController", player);
    GameObject* villains = scene->createObject("villians");
    GameObject* main = scene->createObject("Main");
    auto* globals = main->addComponent<GameGlobals>();
    auto* runner = main->addComponent<Controller>();
    Scene* s = scene.get();
    Engine::get().setActiveScene(std::move(scene));
    (void)s;
    runner->setEnabled(false); // only the landing moves the body here
    player->transform().setPosition({0, 8, 0});
    runner->trackIndex = 1;
    runner->verticalSpeed = 0;

    globals->setGroundedPlayer();
    const float afterFirstStep = player->transform().position().x;
    EXPECT_EQ(afterFirstStep, 0.f);
    test::frames(80);
    const glm::vec3 p = player->transform().position();
    EXPECT_NEAR(p.x, 6.f, 0.01f);
    EXPECT_NEAR(p.y, 0.f, 0.05f);
    EXPECT_TRUE(mover->isGrounded());
    EXPECT_EQ(villains->transform().position(), p);
    // Gravity kept acting for all 60 steps.
    EXPECT_LT(runner->verticalSpeed, -100.f * 0.02f * 55);
}
