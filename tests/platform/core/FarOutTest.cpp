// The runner's mover far along the track: ground made of boxes laid end to end (the joints every
// piece has), crossed in every lane while running, jumping, rolling and changing lane, at the start
// of the track and hours into a run. The floating origin keeps the scene near z = 0, so the same
// run at z 20,000 or 400,000 must be the very same run, step for step.
#include <cmath>

#include "platform/core/WorldOrigin.h"
#include "platform/tween/Tweener.h"
#include "tests/support/PhysicsFixture.h"

namespace canopy::test {
namespace {

// The run controller's physics step, cut down: forward to a remembered z, lanes, gravity, jumps
// (10 units high) and rolls (0.8 s under height 1.4), on a fixed schedule of moves.
class RunnerStep : public Component {
    CANOPY_COMPONENT(RunnerStep)
public:
    CharacterMover* mover = nullptr;
    float speed = 38.f;
    float targetZ = 0.f;
    float laneX = 0.f, targetX = 0.f;
    float vy = 0.f;
    float rollLeft = 0.f;
    int stepIndex = 0;
    bool airborne = false;
    // What each step left behind, for the checks.
    float lag = 0.f;
    bool standing = false;

    void onOriginShift(const glm::vec3& d) override { targetZ += d.z; }

    void fixedUpdate() override {
        const float dt = Time::fixedDeltaTime();
        // Every 0.6 s the next move: left, jump, right, roll, right, jump while changing lane,
        // left, roll while changing lane.
        if (stepIndex % 30 == 0) {
            switch ((stepIndex / 30) % 8) {
            case 0: case 6: targetX -= 6.f; break;
            case 2: case 4: targetX += 6.f; break;
            case 1: jump(); break;
            case 3: roll(); break;
            case 5: jump(); targetX += 6.f; break;
            case 7: roll(); targetX -= 6.f; break;
            }
            targetX = std::clamp(targetX, -6.f, 6.f);
        }
        ++stepIndex;
        const float laneStep = 6.f / 0.29f * dt;
        laneX += std::clamp(targetX - laneX, -laneStep, laneStep);
        if (rollLeft > 0.f && (rollLeft -= dt) <= 0.f) setRoll(false);

        targetZ += speed * dt;
        const glm::vec3 p = transform().position();
        if (vy < 0.f && mover->isGrounded()) {
            vy = 0.f;
            airborne = false;
        }
        vy -= 100.f * dt;
        mover->move({laneX - p.x, vy * dt, targetZ - p.z});
        lag = targetZ - transform().position().z;
        standing = !airborne && mover->isGrounded();
    }

private:
    void jump() {
        if (!mover->isGrounded()) return;
        vy = std::sqrt(2.f * 10.f * 100.f);
        airborne = true;
    }
    void roll() {
        rollLeft = 0.8f;
        setRoll(true);
    }
    void setRoll(bool low) {
        mover->height = low ? 1.4f : 3.5f;
        mover->center = {0.f, low ? 0.7f : 1.75f, 0.04f};
    }
};
CANOPY_REGISTER(RunnerStep, Component) {}

// Remembers a world z, as a tween target or a path point would.
class RememberedZ : public Component {
    CANOPY_COMPONENT(RememberedZ)
public:
    float z = 0.f;
    void onOriginShift(const glm::vec3& d) override { z += d.z; }
};
CANOPY_REGISTER(RememberedZ, Component) {}

struct Sample {
    double z; // absolute, from the start
    float x, y;
    bool operator==(const Sample&) const = default;
};

class FarOutTest : public PhysicsTest {
protected:
    // Runs `seconds` from absolute z `start` over lane strips of 30-unit boxes whose joints are
    // staggered from lane to lane, and checks every step. Returns the path.
    std::vector<Sample> run(double start, float speed, float seconds) {
        Engine::get().reset();
        PhysicsWorld::get().install();
        scene = &Engine::get().newScene("far");
        WorldOrigin::shift(int(std::floor(start / WorldOrigin::kStep)));

        const float length = speed * seconds + 100.f;
        for (int lane = -1; lane <= 1; ++lane)
            for (float z = -60.f + 10.f * float(lane + 1); z < length; z += 30.f) {
                BoxCollider* b = box("ground", {6.f * float(lane), -0.5f, WorldOrigin::localZ(start + z + 15.0)},
                                     {6.f, 1.f, 30.f}, false, false);
                b->gameObject()->tag = "ground";
            }
        GameObject* player = object("Player", {0.f, 0.02f, WorldOrigin::localZ(start)});
        player->addComponent<OriginFocus>();
        auto* m = player->addComponent<CharacterMover>();
        m->height = 3.5f;
        m->radius = 0.65f;
        m->center = {0.f, 1.75f, 0.04f};
        auto* r = player->addComponent<RunnerStep>();
        r->mover = m;
        r->speed = speed;
        r->targetZ = player->transform().position().z;

        std::vector<Sample> path;
        const long shiftsBefore = WorldOrigin::shiftCount();
        const int steps = int(seconds / Time::fixedDeltaTime());
        for (int i = 0; i < steps; ++i) {
            step();
            const glm::vec3 p = player->transform().position();
            EXPECT_LT(std::abs(r->lag), 1e-3f) << "held back at z " << WorldOrigin::absoluteZ(p.z) << " (start " << start
                                               << ", step " << i << ")";
            if (r->standing) {
                EXPECT_NEAR(p.y, m->skinWidth, 5e-3f) << "bump at z " << WorldOrigin::absoluteZ(p.z) << " (start " << start
                                                      << ", step " << i << ")";
            }
            if (::testing::Test::HasFailure()) break;
            path.push_back({WorldOrigin::absoluteZ(p.z) - start, p.x, p.y});
        }
        // The world was moved back along the way, and the runner stays near the origin.
        EXPECT_GE(WorldOrigin::shiftCount() - shiftsBefore, 2);
        EXPECT_LT(std::abs(player->transform().position().z), float(WorldOrigin::kStep));
        return path;
    }
};

TEST_F(FarOutTest, CrossesJointsTheSameWayAtEveryDistance) {
    for (float speed : {38.f, 65.f}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        const auto nearStart = run(100.0, speed, 60.f);
        ASSERT_FALSE(HasFailure());
        // Every move of the schedule happened: lanes both ways, airborne and rolling phases.
        float minX = 0, maxX = 0, maxY = 0;
        for (auto& s : nearStart) {
            minX = std::min(minX, s.x);
            maxX = std::max(maxX, s.x);
            maxY = std::max(maxY, s.y);
        }
        EXPECT_EQ(minX, -6.f);
        EXPECT_EQ(maxX, 6.f);
        EXPECT_GT(maxY, 9.f);
        EXPECT_NEAR(nearStart.back().z, speed * 60.f, 0.05f);

        for (double start : {100.0 + 19 * WorldOrigin::kStep, 100.0 + 390 * WorldOrigin::kStep}) {
            SCOPED_TRACE("start " + std::to_string(start));
            const auto far = run(start, speed, 60.f);
            ASSERT_FALSE(HasFailure());
            ASSERT_EQ(far.size(), nearStart.size());
            for (size_t i = 0; i < far.size(); ++i) ASSERT_EQ(far[i], nearStart[i]) << "step " << i;
        }
    }
}

TEST_F(FarOutTest, AShiftMovesEverythingByExactlyAStepAndTellsTheComponents) {
    GameObject* a = object("a", {1.5f, 2.f, 1100.25f});
    GameObject* child = object("child", {0.f, 0.f, 3.f}, a);
    auto* m = mover("m", {0.f, 0.02f, 1030.f}, false);
    a->addComponent<OriginFocus>();
    box("floor", {0.f, -0.5f, 1030.f}, {20.f, 1.f, 100.f}, false, false);
    auto* r = m->gameObject()->addComponent<RememberedZ>();
    r->z = 1234.5f;
    // A world-space move in flight when the world moves keeps its course.
    GameObject* bird = object("bird", {0.f, 5.f, 1000.f});
    Tweener::get().moveTo(bird, {0.f, 5.f, 1100.f}, 1.f);
    step();
    EXPECT_EQ(WorldOrigin::offsetZ(), 1024.0);
    EXPECT_EQ(a->transform().localPosition.get(), glm::vec3(1.5f, 2.f, 76.25f));
    EXPECT_EQ(child->transform().localPosition.get(), glm::vec3(0.f, 0.f, 3.f));
    EXPECT_EQ(child->transform().position().z, 79.25f);
    EXPECT_EQ(r->z, 1234.5f - 1024.f);
    EXPECT_EQ(WorldOrigin::absoluteZ(child->transform().position().z), 1103.25);
    step(49); // the rest of the second
    EXPECT_NEAR(WorldOrigin::absoluteZ(bird->transform().position().z), 1100.0, 1e-3);
    // The collision world moved with it: the mover still stands on the floor.
    m->move({0.f, -0.04f, 0.f});
    EXPECT_TRUE(m->isGrounded());
    EXPECT_NEAR(m->transform().position().y, m->skinWidth, 2e-3f);

    // Back to the true coordinates (a reset of the run), and the offset is gone.
    WorldOrigin::recentre();
    EXPECT_EQ(WorldOrigin::offsetZ(), 0.0);
    EXPECT_EQ(a->transform().localPosition.get().z, 1100.25f);
    EXPECT_EQ(r->z, 1234.5f);
}

} // namespace
} // namespace canopy::test
