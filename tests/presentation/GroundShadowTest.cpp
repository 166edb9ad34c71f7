/*
 * Builds one physics scene with a ground box, a runner and a shadow disc, then moves the runner
 * twice and reads the disc after a single frame each time. The runner's position goes in, and the
 * disc's position, its scale and its mesh colour come out.
 */
#include <gtest/gtest.h>

#include "game_flow/RegisterTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "presentation/GroundShadow.h"
#include "tests/support/Frames.h"

using namespace canopy;

TEST(GroundShadowTest, SitsOnTheGroundBelowAndShrinksWithHeight) {
    registerAllTypes();
    Engine::get().reset();
    PhysicsWorld::get().install();
    Scene& s = Engine::get().newScene("shadow");
    GameObject* ground = s.createObject("ground");
    ground->transform().localPosition = {0, 1.5f, 0}; // top at y = 2
    ground->addComponent<BoxCollider>()->size = {20, 1, 20};
    GameObject* runner = s.createObject("runner");
    GameObject* disc = s.createObject("shadow");
    auto* mesh = disc->addComponent<MeshRenderer>();
    auto* shadow = disc->addComponent<GroundShadow>();
    shadow->target = runner;

    runner->transform().localPosition = {3, 2, 4};
    test::frames(1);
    EXPECT_NEAR(disc->transform().position().x, 3.f, 1e-4f);
    // The box is 1 high and centred at 1.5, so its top is 2; the disc floats 0.04 above that.
    EXPECT_NEAR(disc->transform().position().y, 2.04f, 1e-3f);
    EXPECT_NEAR(disc->transform().localScale.get().x, shadow->size, 1e-4f);
    EXPECT_NEAR(mesh->colour.a, shadow->opacity, 1e-4f);

    // Only the height changes, from 0 to 7 above the ground, so the disc must keep its y while its
    // size and opacity drop.
    runner->transform().localPosition = {3, 9, 4};
    test::frames(1);
    EXPECT_NEAR(disc->transform().position().y, 2.04f, 1e-3f);
    EXPECT_LT(disc->transform().localScale.get().x, shadow->size * 0.6f);
    EXPECT_LT(mesh->colour.a, shadow->opacity * 0.6f);
}
