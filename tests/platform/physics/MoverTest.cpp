#include "tests/support/PhysicsFixture.h"

#include <random>

#include <glm/gtc/quaternion.hpp>

namespace canopy::test {
namespace {

class MoverTest : public PhysicsTest {
protected:
    CharacterMover* m = nullptr;
    void SetUp() override {
        PhysicsTest::SetUp();
        box("Ground", {0, -0.5f, 0}, {20, 1, 60}, false, false); // top face at y = 0
    }
    float feet() const { return m->transform().position().y; }
};

TEST_F(MoverTest, FallsAndLandsOnABoxAndReportsGrounded) {
    m = mover("Player", {0, 5, 0});
    float vy = 0.f;
    bool groundedInTheAir = false;
    for (int i = 0; i < 60; ++i) {
        vy -= 100.f * 0.02f; // the runner's gravity
        m->move({0, vy * 0.02f, 0});
        if (feet() > 0.5f && m->isGrounded()) groundedInTheAir = true;
        if (m->isGrounded()) vy = 0.f;
    }
    EXPECT_FALSE(groundedInTheAir);
    EXPECT_NEAR(feet(), m->skinWidth, 2e-3f);
    EXPECT_TRUE(m->isGrounded());
    EXPECT_TRUE(any(m->collisionFlags() & CollisionFlags::Below));
    // Standing still, or running along the ground, stays grounded.
    for (int i = 0; i < 20; ++i) {
        m->move({0, -0.04f, 0.76f});
        EXPECT_TRUE(m->isGrounded());
        EXPECT_NEAR(feet(), m->skinWidth, 2e-3f);
    }
    EXPECT_NEAR(m->transform().position().z, 20 * 0.76f, 1e-3f);
    m->move({0, 0, 0.5f}); // a move without a vertical part finds the ground below it
    EXPECT_TRUE(m->isGrounded());
    m->move({0, 0.5f, 0}); // a jump leaves it
    EXPECT_FALSE(m->isGrounded());
}

// A solid that ends up over the capsule (a train car running into a rolled runner, its floor low)
// is never escaped downward: on a thin road the way out that way goes through the road. The mover
// stays on the ground, however deep the overlap from above.
TEST_F(MoverTest, SomethingOverlappingFromAboveNeverPushesItThroughTheGround) {
    box("Road", {30, -0.25f, 0}, {10, 0.5f, 60}, false, false); // top at y 0, half a unit thick
    m = mover("Player", {30, 0.02f, 0});
    m->height = 1.4f; // rolled
    m->radius = 0.65f;
    m->center = {0.f, 0.7f, 0.f};
    m->move({0, -0.04f, 0});
    box("Car", {30, 1.6f, 0.5f}, {3, 3, 8}, false, false); // underside at y 0.1, deep into the capsule
    for (int i = 0; i < 10; ++i) {
        m->move({0, -0.04f, 0.5f});
        EXPECT_GT(feet(), -0.05f) << "step " << i;
    }
}

TEST_F(MoverTest, RunsOffAnEdgeAndFalls) {
    m = mover("Player", {0, 0.02f, 28}); // the ground ends at z 30
    for (int i = 0; i < 10; ++i) m->move({0, -0.04f, 0.76f});
    EXPECT_FALSE(m->isGrounded());
    EXPECT_LT(feet(), 0.f);
}

TEST_F(MoverTest, StoppedByAWallAndSlidesAlongIt) {
    box("Wall", {3, 2, 0}, {1, 4, 60}, false, false); // inner face at x 2.5
    m = mover("Player", {0, 0.02f, 0});
    CollisionFlags seen = CollisionFlags::None;
    for (int i = 0; i < 20; ++i) seen = seen | m->move({0.3f, -0.04f, 0.3f});
    const glm::vec3 p = m->transform().position();
    EXPECT_NEAR(p.x, 2.5f - 0.5f - m->skinWidth, 2e-3f);
    EXPECT_NEAR(p.z, 6.f, 1e-3f); // none of the forward motion is lost
    EXPECT_TRUE(any(seen & CollisionFlags::Sides));
    EXPECT_TRUE(m->isGrounded());
}

TEST_F(MoverTest, HeadOnIntoAWallStops) {
    box("Block", {0, 1, 5}, {4, 2, 1}, false, false); // front face at z 4.5
    m = mover("Player", {0, 0.02f, 0});
    for (int i = 0; i < 20; ++i) m->move({0, -0.04f, 0.76f});
    EXPECT_NEAR(m->transform().position().z, 4.5f - 0.5f - m->skinWidth, 2e-3f);
    EXPECT_NEAR(m->transform().position().x, 0.f, 1e-4f);
}

TEST_F(MoverTest, PassesThroughTriggers) {
    box("Zone", {0, 1, 3}, {6, 4, 2}, true);
    m = mover("Player", {0, 0.02f, 0});
    for (int i = 0; i < 10; ++i) {
        m->move({0, -0.04f, 0.76f});
        step();
    }
    EXPECT_NEAR(m->transform().position().z, 7.6f, 1e-3f);
    EXPECT_EQ(countOf("Zone enter Player"), 1);
    EXPECT_EQ(countOf("Zone exit Player"), 1);
}

TEST_F(MoverTest, HeightAndCenterTakeEffectAtOnce) {
    // A bar from y 1.5 to 2.5 across the path: a standing mover (top at 2) is stopped, a rolling
    // one (height 1.2) passes under it.
    box("Bar", {0, 2, 3}, {6, 1, 0.5f}, false, false);
    m = mover("Player", {0, 0.02f, 0});
    for (int i = 0; i < 10; ++i) m->move({0, -0.04f, 0.5f});
    EXPECT_LT(m->transform().position().z, 2.75f - 0.49f);
    EXPECT_TRUE(any(m->collisionFlags() & CollisionFlags::Sides));

    m->height = 1.2f;
    m->center = {0, 0.6f, 0};
    EXPECT_NEAR(m->bounds().max.y, 0.02f + 1.2f, 2e-3f);
    for (int i = 0; i < 10; ++i) m->move({0, -0.04f, 0.5f});
    EXPECT_GT(m->transform().position().z, 4.f);
}

TEST_F(MoverTest, TeleportAndDepenetration) {
    m = mover("Player", {0, 0, 0});
    m->transform().localPosition = {2, -0.3f, 10}; // sunk into the ground
    m->move({0, -0.04f, 0});
    EXPECT_NEAR(feet(), m->skinWidth, 2e-3f); // pushed out, up to the skin's gap
    EXPECT_TRUE(m->isGrounded());
    EXPECT_NEAR(m->transform().position().x, 2.f, 1e-4f);
    EXPECT_NEAR(m->transform().position().z, 10.f, 1e-4f);
}

TEST_F(MoverTest, PushedOutOfASolidThatIsNotABox) {
    // Boxes are checked exactly before the contact test is asked; anything else always goes to it.
    GameObject* rock = object("Boulder", {1.2f, 1.5f, 10.f});
    rock->addComponent<SphereCollider>()->radius = 1.f;
    m = mover("Player", {0, 0.5f, 10}); // in the air, clear of the ground
    m->move({0, 0, 0});
    const glm::vec3 p = m->transform().position();
    EXPECT_GT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(1.2f, 10.f)), 1.5f - 1e-3f) << "out of the boulder";
    EXPECT_LT(p.x, -0.25f);
}

TEST_F(MoverTest, IgnoresItsOwnChildren) {
    m = mover("Player", {0, 0.02f, 0});
    GameObject* shield = object("Shield", {0, 1, 0.6f}, m->gameObject());
    shield->addComponent<BoxCollider>()->size = {2, 2, 0.2f}; // solid, right in front of it
    for (int i = 0; i < 5; ++i) m->move({0, -0.04f, 0.5f});
    EXPECT_NEAR(m->transform().position().z, 2.5f, 1e-3f);
}

TEST_F(MoverTest, DisabledMoverDoesNothingAndLeavesTheWorld) {
    box("Zone", {0, 1, 0}, {4, 4, 4}, true);
    m = mover("Player", {0, 0.02f, 0});
    step();
    const size_t before = PhysicsWorld::get().colliderCount();
    m->setEnabled(false);
    EXPECT_EQ(PhysicsWorld::get().colliderCount(), before - 1);
    EXPECT_EQ(countOf("Zone exit Player"), 1);
    EXPECT_EQ(m->move({0, 0, 5}), CollisionFlags::None);
    EXPECT_NEAR(m->transform().position().z, 0.f, 1e-6f);
}

// A level move over the tops of straight boxes is not swept (it can meet nothing it stops at): on
// random placements over a track of tiles laid end to end, some higher than the next, some turned a
// little, with blocks and a ball standing on them, every move ends exactly where the same move swept
// all the way ends, with the same flags.
TEST_F(MoverTest, LevelMovesOverBoxesEndWhereSweptOnesDo) {
    std::mt19937 rng(7);
    const auto uni = [&rng](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    for (int i = 0; i < 12; ++i) {
        const float top = i % 4 == 3 ? 0.05f : 0.f;
        BoxCollider* tile = box("Tile" + std::to_string(i), {40.f, top - 0.5f, 10.f * float(i)}, {18, 1, 10}, false, false);
        if (i % 5 == 4) tile->transform().localRotation = glm::angleAxis(glm::radians(1.f), glm::vec3(1, 0, 0));
    }
    for (int i = 0; i < 8; ++i) box("Block" + std::to_string(i), {40.f + uni(-8, 8), 1.f, uni(5, 110)}, {2, 2, 2}, false, false);
    object("Ball", {34, 0.8f, 60})->addComponent<SphereCollider>()->radius = 0.8f;
    m = mover("Player", {40, 0.02f, 2}, false);
    struct End {
        glm::vec3 at;
        CollisionFlags flags;
        bool grounded;
    };
    const auto moved = [&](glm::vec3 from, glm::vec3 by, bool sweepAll) {
        CharacterMover::checkEverySweep = sweepAll;
        m->transform().localPosition = from;
        m->move(by);
        CharacterMover::checkEverySweep = false;
        return End{m->transform().position(), m->collisionFlags(), m->isGrounded()};
    };
    int level = 0;
    for (int round = 0; round < 3000; ++round) {
        // Mostly standing as a landing leaves it (the skin and a tenth of a millimetre up), often by
        // a joint between tiles or the side of the track.
        const float k = uni(0.f, 1.f);
        const float y = k < 0.5f ? m->skinWidth + uni(0.f, 2e-4f) : k < 0.8f ? uni(0.f, 0.06f) : uni(-0.05f, 1.5f);
        const float z = round % 2 ? 10.f * float(int(uni(0.f, 12.f))) + 5.f + uni(-1.f, 1.f) : uni(-2.f, 118.f);
        const float x = round % 5 == 0 ? 40.f + (uni(0.f, 1.f) < 0.5f ? -9.f : 9.f) + uni(-0.8f, 0.8f) : 40.f + uni(-9.5f, 9.5f);
        const glm::vec3 from(x, y, z);
        const float a = uni(0.f, 6.2832f), len = uni(0.f, 1.5f);
        glm::vec3 by(std::sin(a) * len, 0.f, std::cos(a) * len);
        if (round % 3 == 1) by.y = -uni(0.f, 0.1f); // a step of the run: down onto the ground, then along it
        level += by.y == 0.f;
        const End quick = moved(from, by, false), swept = moved(from, by, true);
        EXPECT_EQ(quick.at, swept.at) << "round " << round;
        EXPECT_EQ(quick.flags, swept.flags) << "round " << round;
        EXPECT_EQ(quick.grounded, swept.grounded) << "round " << round;
    }
    EXPECT_GT(level, 1000);
}

} // namespace
} // namespace canopy::test
