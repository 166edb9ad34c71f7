#pragma once
// The bot's planner as first written: every step of every pair tests every thing it has seen. The
// planner proper sorts the things along z first; on the same world it must choose exactly as this
// one does (the same move, the same time untouched, the same take), so the bot plays the same game.
#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>

#include "autoplay/Planner.h"

namespace canopy::plain {

namespace detail {

struct Sim {
    const PlannerSettings& s;
    const PlanWorld& w;
    float t = 0.f, x, y, vy, z = 0.f, speed, floorY;
    int lane;
    float fromX = 0.f, toX = 0.f, laneStart = 0.f, laneLength = 0.f;
    bool tweening = false, grounded, rolling;
    float rollLeft;
    int taken = 0;
    std::bitset<PlanWorld::kCapacity> picked;
    std::bitset<PlanWorld::kCapacity> touching; // obstacles already against the runner: they hold it back
    float stuck = 0.f;                          // seconds held back by them

    Sim(const RunnerNow& r, const PlannerSettings& settings, const PlanWorld& world)
        : s(settings), w(world), x(r.x), y(r.y), vy(r.vy), speed(r.speed), floorY(r.floorY), lane(r.targetLane),
          grounded(r.grounded), rolling(r.rolling), rollLeft(r.rollLeft) {
        // A lane change under way goes on towards its lane.
        startTween(float(lane) * s.laneWidth);
        // A runner pressed against an obstacle (a stumble that left it blocked) cannot undo that
        // touch; what matters is which move frees it without touching anything else.
        const float h = rolling ? s.rollingHeight : s.standingHeight;
        for (int i = 0; i < w.count; ++i) {
            const SeenThing& o = w.things[std::size_t(i)];
            if (o.kind == SeenThing::Kind::Obstacle && x - s.radius < o.max.x && x + s.radius > o.min.x &&
                y < o.max.y && y + h > o.min.y && -s.radius < o.max.z && s.radius > o.min.z)
                touching.set(std::size_t(i));
        }
    }

    void startTween(float target) {
        fromX = x;
        toX = target;
        laneStart = t;
        laneLength = std::abs(target - x) / s.laneWidth * s.laneChangeTime;
        tweening = laneLength > 0.f;
        if (!tweening) x = target;
    }

    void act(BotMove m) {
        if (m == BotMove::None) return;
        if (rolling) rolling = false; // any swipe stands the runner up first
        const float launch = std::sqrt(2.f * s.jumpHeight * s.gravity);
        switch (m) {
        case BotMove::Left:
        case BotMove::Right:
            lane = std::clamp(lane + (m == BotMove::Left ? -1 : 1), -1, 1);
            startTween(float(lane) * s.laneWidth);
            break;
        case BotMove::Jump:
            if (grounded) {
                vy = launch;
                grounded = false;
            }
            break;
        case BotMove::Roll:
            rolling = true;
            rollLeft = s.rollTime;
            if (!grounded) vy = y > 5.f ? -250.f : -launch;
            break;
        default: break;
        }
    }

    // One step; false when the runner touches an obstacle during it.
    bool advance() {
        const float dt = s.step;
        const float x0 = x, z0 = z, y0 = y;
        t += dt;
        if (tweening) {
            const float u = std::min(1.f, (t - laneStart) / laneLength);
            x = fromX + (toX - fromX) * u;
            if (u >= 1.f) tweening = false;
        }
        if (!grounded) {
            vy -= s.gravity * dt;
            y += vy * dt;
            if (y <= floorY) {
                y = floorY;
                vy = 0.f;
                grounded = true;
            }
        }
        if (rolling && (rollLeft -= dt) <= 0.f) rolling = false;
        const float h = rolling ? s.rollingHeight : s.standingHeight;
        // Pressed against an obstacle, the runner goes forward only once it is beside or above it.
        bool held = false;
        for (int i = 0; i < w.count && touching.any(); ++i) {
            const SeenThing& o = w.things[std::size_t(i)];
            if (touching.test(std::size_t(i)) && x - s.radius < o.max.x && x + s.radius > o.min.x && y < o.max.y &&
                y + h > o.min.y && z + speed * dt + s.radius > o.min.z && z - s.radius < o.max.z)
                held = true;
        }
        if (held)
            stuck += dt;
        else
            z += speed * dt;
        const float r = s.radius + s.margin;
        const glm::vec3 bmin(std::min(x0, x) - r, std::min(y0, y) + 0.05f, z0 - r);
        const glm::vec3 bmax(std::max(x0, x) + r, std::max(y0, y) + h + 0.1f, z + r);
        for (int i = 0; i < w.count; ++i) {
            const SeenThing& o = w.things[std::size_t(i)];
            const float dz = o.vz * t;
            if (bmin.x >= o.max.x || bmax.x <= o.min.x || bmin.y >= o.max.y || bmax.y <= o.min.y ||
                bmin.z >= o.max.z + dz || bmax.z <= o.min.z + dz)
                continue;
            if (o.kind == SeenThing::Kind::Obstacle) {
                if (touching.test(std::size_t(i))) continue;
                return false;
            }
            if (!picked.test(std::size_t(i))) {
                picked.set(std::size_t(i));
                taken += o.kind == SeenThing::Kind::Coin ? 1 : 3;
            }
        }
        return true;
    }
};

struct Tried {
    BotMove first, second;
    float secondAt;
    float untouched;
    int taken;
    float score;
};

inline Tried follow(const RunnerNow& r, const PlanWorld& w, const PlannerSettings& s, BotMove first, BotMove second,
             float secondAt) {
    Sim sim(r, s, w);
    bool firstDone = false, secondDone = second == BotMove::None;
    float untouched = s.horizon;
    while (sim.t < s.horizon) {
        if (!firstDone && sim.t >= s.lag - 1e-6f) {
            sim.act(first);
            firstDone = true;
        }
        if (!secondDone && sim.t >= s.lag + secondAt - 1e-6f) {
            sim.act(second);
            secondDone = true;
        }
        if (!sim.advance()) {
            untouched = sim.t;
            break;
        }
    }
    const int moves = int(first != BotMove::None) + int(second != BotMove::None);
    const auto airOrLow = [](BotMove m) { return m == BotMove::Jump || m == BotMove::Roll; };
    float score = untouched * 1000.f - sim.stuck * 500.f + float(sim.taken) * 8.f - float(moves) * 1.5f -
                  float(int(airOrLow(first)) + int(airOrLow(second))) * 0.5f - float(std::abs(sim.lane)) * 0.4f;
    return {first, second, secondAt, untouched, sim.taken, score};
}

} // namespace detail
using namespace detail;

inline PlanResult plainPlanMove(const RunnerNow& r, const PlanWorld& w, const PlannerSettings& s, std::uint32_t tieBreak) {
    static constexpr BotMove kMoves[] = {BotMove::None, BotMove::Left, BotMove::Right, BotMove::Jump, BotMove::Roll};
    static constexpr float kLater[] = {0.2f, 0.45f, 0.8f};
    std::array<Tried, 5 * 13> tried{};
    int n = 0;
    for (BotMove first : kMoves) {
        tried[std::size_t(n++)] = follow(r, w, s, first, BotMove::None, 0.f);
        for (int k = 1; k < 5; ++k)
            for (float at : kLater) tried[std::size_t(n++)] = follow(r, w, s, first, kMoves[k], at);
    }
    float best = -1e30f;
    for (int i = 0; i < n; ++i) best = std::max(best, tried[std::size_t(i)].score);
    // The best first moves (a move counted once however many second moves tie with it).
    std::array<int, 5> bestOf{};
    int ties = 0;
    for (int i = 0; i < n; ++i) {
        if (tried[std::size_t(i)].score < best - 0.01f) continue;
        const int m = int(tried[std::size_t(i)].first);
        bool known = false;
        for (int j = 0; j < ties; ++j) known |= int(tried[std::size_t(bestOf[std::size_t(j)])].first) == m;
        if (!known) bestOf[std::size_t(ties++)] = i;
    }
    const Tried& pick = tried[std::size_t(bestOf[std::size_t(tieBreak % std::uint32_t(ties))])];
    return {pick.first, pick.untouched, pick.taken};
}

} // namespace canopy::plain
