// The bot's choice of move on small fixtures: what a player does in front of each kind of obstacle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdint>
#include <random>

#include "autoplay/Planner.h"
#include "tests/autoplay/PlainPlanner.h"

namespace canopy {
namespace {

SeenThing box(SeenThing::Kind kind, float x0, float x1, float y0, float y1, float z0, float z1, float vz = 0.f) {
    SeenThing t;
    t.kind = kind;
    t.min = {x0, y0, z0};
    t.max = {x1, y1, z1};
    t.vz = vz;
    return t;
}
SeenThing obstacle(float x0, float x1, float y0, float y1, float z0, float z1, float vz = 0.f) {
    return box(SeenThing::Kind::Obstacle, x0, x1, y0, y1, z0, z1, vz);
}
SeenThing coin(float x, float z) { return box(SeenThing::Kind::Coin, x - 0.5f, x + 0.5f, 0.5f, 1.5f, z - 0.5f, z + 0.5f); }

struct Case {
    std::string what;
    std::vector<SeenThing> things;
    int lane;
    std::vector<BotMove> good; // any of these first moves is right
    bool clear;                // a way that touches nothing within the horizon exists
};

TEST(Planner, TakesTheMoveThatClearsEachKindOfObstacle) {
    const float fence = 0.f, fenceTop = 1.2f;
    const std::vector<Case> cases = {
        {"a block in the runner's lane: a lane change", {obstacle(-2.f, 2.f, 0.f, 4.f, 12.f, 16.f)}, 0,
         {BotMove::Left, BotMove::Right}, true},
        {"a block in the left lane, the runner there: only right", {obstacle(-8.f, -4.f, 0.f, 4.f, 12.f, 16.f)}, -1,
         {BotMove::Right}, true},
        {"a low fence across the road: a jump", {obstacle(-9.f, 9.f, fence, fenceTop, 8.f, 8.6f)}, 0,
         {BotMove::Jump}, true},
        {"a wall across the road with a gap below: a roll", {obstacle(-9.f, 9.f, 1.8f, 16.f, 8.f, 9.f)}, 0,
         {BotMove::Roll}, true},
        {"an animal running at the runner in its lane: away from it", {obstacle(-1.f, 1.f, 0.f, 3.f, 20.f, 24.f, -40.f)},
         0, {BotMove::Left, BotMove::Right}, true},
        {"coins in the right lane and nothing in the way: right for them", {coin(6.f, 10.f), coin(6.f, 14.f), coin(6.f, 18.f)},
         0, {BotMove::Right}, true},
        {"nothing at all: nothing", {}, 0, {BotMove::None}, true},
        {"walls along both neighbours and a block ahead too close for anything",
         {obstacle(-9.f, 9.f, 0.f, 12.f, 1.f, 3.f)}, 0, {BotMove::None, BotMove::Left, BotMove::Right, BotMove::Jump, BotMove::Roll}, false},
    };
    PlannerSettings s;
    for (const Case& c : cases) {
        PlanWorld w;
        for (const SeenThing& t : c.things) w.add(t);
        RunnerNow r;
        r.x = 6.f * float(c.lane);
        r.targetLane = c.lane;
        r.speed = 38.f;
        for (std::uint32_t tie : {0u, 1u, 7u}) {
            const PlanResult p = planMove(r, w, s, tie);
            bool ok = false;
            for (BotMove m : c.good) ok |= p.first == m;
            EXPECT_TRUE(ok) << c.what << ": chose " << botMoveName(p.first);
            EXPECT_EQ(p.untouched >= s.horizon, c.clear) << c.what << ": untouched for " << p.untouched << " s";
        }
    }
}

TEST(Planner, AtTopSpeedAJumpStillClearsAFenceSeenInTime) {
    PlanWorld w;
    w.add(obstacle(-9.f, 9.f, 0.f, 1.2f, 20.f, 20.6f));
    RunnerNow r;
    r.speed = 65.f;
    const PlanResult p = planMove(r, w, PlannerSettings{}, 0);
    // Too early a jump lands on the fence: the plan waits, or jumps when a jump clears it.
    EXPECT_TRUE(p.first == BotMove::None || p.first == BotMove::Jump) << botMoveName(p.first);
    EXPECT_GE(p.untouched, PlannerSettings{}.horizon);
}

TEST(Planner, ARunnerBlockedAgainstABaleMovesOff) {
    // A corner stumble can leave the runner pressed against the front of a bale, standing still; the
    // watchdog ends the run after 5 s of that unless the bot gets it away.
    PlanWorld w;
    w.add(obstacle(-1.5f, 1.5f, 0.f, 1.2f, 0.7f, 2.7f));
    RunnerNow r;
    r.speed = 38.f; // the speed it would run at, were it not held back
    const PlanResult p = planMove(r, w, PlannerSettings{}, 0);
    EXPECT_NE(p.first, BotMove::None);
    EXPECT_GE(p.untouched, PlannerSettings{}.horizon);
}

// The planner sorts what it has seen along z before it plans; on any world it must choose exactly
// as the plain scan over every thing at every step does. Random crowded worlds: boxes of every kind
// in and between the lanes, some running at the runner (or away), a pick-up and an obstacle often at
// the same place (the take of a step that ends against an obstacle depends on their order), runners
// in the air, rolling, between lanes, pressed against a box, standing still.
TEST(Planner, ChoosesExactlyAsThePlainScanDoes) {
    std::mt19937 rng(24);
    const auto uni = [&rng](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    const PlannerSettings s;
    int differences = 0, worlds = 0;
    for (int round = 0; round < 3000; ++round) {
        PlanWorld w;
        const int n = round % 7 == 0 ? PlanWorld::kCapacity : int(uni(0.f, 90.f));
        for (int i = 0; i < n; ++i) {
            SeenThing t;
            const float k = uni(0.f, 1.f);
            t.kind = k < 0.5f ? SeenThing::Kind::Obstacle : k < 0.85f ? SeenThing::Kind::Coin : SeenThing::Kind::Pickup;
            const float x = uni(-9.f, 9.f), y = uni(-0.5f, 9.f), z = uni(-6.f, 130.f);
            t.min = {x, y, z};
            t.max = {x + uni(0.3f, 6.f), y + uni(0.3f, 4.f), z + uni(0.3f, 12.f)};
            if (uni(0.f, 1.f) < 0.15f) t.vz = uni(-60.f, 20.f);
            if (i > 0 && uni(0.f, 1.f) < 0.1f) { // right on top of the one before
                t.min = w.things[std::size_t(i - 1)].min;
                t.max = w.things[std::size_t(i - 1)].max;
            }
            w.add(t);
        }
        RunnerNow r;
        r.targetLane = int(uni(0.f, 3.f)) - 1;
        r.x = uni(0.f, 1.f) < 0.7f ? 6.f * float(r.targetLane) : uni(-6.f, 6.f);
        r.speed = uni(0.f, 1.f) < 0.05f ? 0.f : uni(30.f, 70.f);
        r.grounded = uni(0.f, 1.f) < 0.7f;
        r.y = r.grounded ? 0.f : uni(0.f, 10.f);
        r.vy = r.grounded ? 0.f : uni(-40.f, 40.f);
        r.floorY = 0.f;
        r.rolling = uni(0.f, 1.f) < 0.2f;
        r.rollLeft = r.rolling ? uni(0.f, 0.8f) : 0.f;
        for (std::uint32_t tie : {0u, 5u}) {
            const PlanResult a = planMove(r, w, s, tie), b = plain::plainPlanMove(r, w, s, tie);
            ++worlds;
            if (a.first != b.first || a.untouched != b.untouched || a.taken != b.taken) {
                if (++differences <= 5)
                    ADD_FAILURE() << "world " << round << ": " << botMoveName(a.first) << " " << a.untouched << " "
                                  << a.taken << " against " << botMoveName(b.first) << " " << b.untouched << " "
                                  << b.taken;
            }
        }
    }
    EXPECT_EQ(differences, 0) << "of " << worlds;
}

} // namespace
} // namespace canopy
