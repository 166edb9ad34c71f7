#include "autoplay/Planner.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace canopy {

const char* botMoveName(BotMove m) {
    switch (m) {
    case BotMove::None: return "none";
    case BotMove::Left: return "left";
    case BotMove::Right: return "right";
    case BotMove::Jump: return "jump";
    case BotMove::Roll: return "roll";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "?";
}

namespace {

// A float's bits, to tell places apart exactly (std::bit_cast is missing from the browser build's library).
std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

using Things = std::bitset<PlanWorld::kCapacity>;

// Where along z the things stand against the runner, step by step, worked out once for all pairs
// of a plan. Every pair runs forward at the same speed from the same clock, so at step k its z and
// its time are the same whatever it does across and up; only the things whose z range meets the
// runner's at step k (a running animal at where it has got to by then) need testing across and up.
// A runner held back by an obstacle it is pressed against leaves that common z: such plans scan
// everything, step by step.
struct AlongZ {
    static constexpr int kMaxSteps = 128;
    int steps = 0; // 0: no common z (held back, or a horizon too long for the table)
    // The things of step k, in the world's order: at[start[k]] up to at[start[k + 1]].
    std::array<std::uint16_t, kMaxSteps + 1> start;
    std::array<std::uint8_t, kMaxSteps * PlanWorld::kCapacity> at;
    static_assert(PlanWorld::kCapacity <= 256, "a thing's place in the world is a byte");

    AlongZ(const RunnerNow& r, const PlanWorld& w, const PlannerSettings& s, bool held) {
        if (held || !(s.step > 0.f) || !(s.horizon / s.step < float(kMaxSteps - 2))) return;
        const float r0 = s.radius + s.margin;
        // The runner's z range at each step, and the clock: the same sums, in the same order, as each
        // pair's steps (Sim::advance).
        std::array<float, kMaxSteps> lo, hi, time;
        float t = 0.f, z = 0.f;
        int n = 0;
        for (; t < s.horizon; ++n) {
            const float z0 = z;
            t += s.step;
            z += r.speed * s.step;
            lo[std::size_t(n)] = z0 - r0;
            hi[std::size_t(n)] = z + r0;
            time[std::size_t(n)] = t;
        }
        steps = n;
        // A thing that stands still meets the runner's range from the first step whose top end is past
        // its near end until the first step whose bottom end reaches its far end: with the runner going
        // forward both ends only grow, so those steps are found by halving. A moving thing (or anything
        // not a number) is tested step by step.
        const bool forward = r.speed >= 0.f && r.speed * s.step >= 0.f;
        std::array<std::uint8_t, PlanWorld::kCapacity> from{}, until{};
        std::array<std::bitset<kMaxSteps>, PlanWorld::kCapacity> moving;
        std::array<int, kMaxSteps + 1> count{}; // each step's change in how many things meet the runner
        const auto meets = [&](const SeenThing& o, int k) {
            const float dz = o.vz * time[std::size_t(k)];
            return !(lo[std::size_t(k)] >= o.max.z + dz || hi[std::size_t(k)] <= o.min.z + dz);
        };
        std::bitset<PlanWorld::kCapacity> stepwise;
        for (int i = 0; i < w.count; ++i) {
            const SeenThing& o = w.things[std::size_t(i)];
            if (forward && o.vz == 0.f && !std::isnan(o.min.z) && !std::isnan(o.max.z)) {
                const int a = int(std::partition_point(hi.begin(), hi.begin() + n, [&](float h) { return h <= o.min.z; }) -
                                  hi.begin());
                const int b = int(std::partition_point(lo.begin(), lo.begin() + n, [&](float l) { return l < o.max.z; }) -
                                  lo.begin());
                from[std::size_t(i)] = std::uint8_t(a);
                until[std::size_t(i)] = std::uint8_t(std::max(a, b));
                if (a < b) {
                    ++count[std::size_t(a)];
                    --count[std::size_t(b)];
                }
            } else {
                stepwise.set(std::size_t(i));
                std::bitset<kMaxSteps>& m = moving[std::size_t(i)];
                m.reset();
                for (int k = 0; k < n; ++k)
                    if (meets(o, k)) {
                        m.set(std::size_t(k));
                        ++count[std::size_t(k)];
                        --count[std::size_t(k + 1)];
                    }
            }
        }
        // Each step's share of the table, then the things in the world's order.
        std::array<std::uint16_t, kMaxSteps> next;
        int running = 0, total = 0;
        for (int k = 0; k < n; ++k) {
            running += count[std::size_t(k)];
            start[std::size_t(k)] = std::uint16_t(total);
            next[std::size_t(k)] = std::uint16_t(total);
            total += running;
        }
        start[std::size_t(n)] = std::uint16_t(total);
        for (int i = 0; i < w.count; ++i) {
            if (stepwise.test(std::size_t(i))) {
                const std::bitset<kMaxSteps>& m = moving[std::size_t(i)];
                for (int k = 0; k < n; ++k)
                    if (m.test(std::size_t(k))) at[next[std::size_t(k)]++] = std::uint8_t(i);
            } else {
                for (int k = from[std::size_t(i)]; k < until[std::size_t(i)]; ++k)
                    at[next[std::size_t(k)]++] = std::uint8_t(i);
            }
        }
    }
};

// The obstacles already against the runner when the plan starts (the same for every pair).
Things touchingAtStart(const RunnerNow& r, const PlanWorld& w, const PlannerSettings& s) {
    Things touching;
    const float h = r.rolling ? s.rollingHeight : s.standingHeight;
    for (int i = 0; i < w.count; ++i) {
        const SeenThing& o = w.things[std::size_t(i)];
        if (o.kind == SeenThing::Kind::Obstacle && r.x - s.radius < o.max.x && r.x + s.radius > o.min.x &&
            r.y < o.max.y && r.y + h > o.min.y && -s.radius < o.max.z && s.radius > o.min.z)
            touching.set(std::size_t(i));
    }
    return touching;
}

struct Sim {
    const PlannerSettings& s;
    const PlanWorld& w;
    const AlongZ& alongZ;
    int k = 0; // steps taken
    float t = 0.f, x, y, vy, z = 0.f, speed, floorY;
    int lane;
    float fromX = 0.f, toX = 0.f, laneStart = 0.f, laneLength = 0.f;
    bool tweening = false, grounded, rolling;
    float rollLeft;
    int taken = 0;
    std::bitset<PlanWorld::kCapacity> picked;
    Things touching; // obstacles already against the runner: they hold it back
    bool pressed;    // against any at all
    float stuck = 0.f;                          // seconds held back by them

    // A runner pressed against an obstacle (a stumble that left it blocked) cannot undo that touch
    // (`touchingNow`); what matters is which move frees it without touching anything else.
    Sim(const RunnerNow& r, const PlannerSettings& settings, const PlanWorld& world, const AlongZ& z,
        const Things& touchingNow)
        : s(settings), w(world), alongZ(z), x(r.x), y(r.y), vy(r.vy), speed(r.speed), floorY(r.floorY),
          lane(r.targetLane), grounded(r.grounded), rolling(r.rolling), rollLeft(r.rollLeft), touching(touchingNow), pressed(touchingNow.any()) {
        // A lane change under way goes on towards its lane.
        startTween(float(lane) * s.laneWidth);
    }

    void startTween(float target) {
        fromX = x;
        toX = target;
        laneStart = t;
        // The time shrinks with the distance left: from x = 3 to a lane at 6 it is 3 / 6 * 0.29 =
        // 0.145 s. Zero length must not start a tween, because advance divides by it.
        laneLength = std::abs(target - x) / s.laneWidth * s.laneChangeTime;
        tweening = laneLength > 0.f;
        if (!tweening) x = target;
    }

    void act(BotMove m) {
        if (m == BotMove::None) return;
        if (rolling) rolling = false; // any swipe stands the runner up first
        // The speed that just reaches jumpHeight: sqrt(2 * 10 * 100) is about 44.7.
        const float launch = std::sqrt(2.f * s.jumpHeight * s.gravity);
        switch (m) {
        case BotMove::Left:
        case BotMove::Right:
            // A swipe beyond an outer lane keeps that lane as the target.
            lane = std::clamp(lane + (m == BotMove::Left ? -1 : 1), -1, 1);
            startTween(float(lane) * s.laneWidth);
            break;
        case BotMove::Jump:
            // A jump in mid-air gives no new launch, though it has already ended a roll above.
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

    // Whether this runner goes on exactly as `o` does, after a move made to one of two copies: the
    // same place, lane and motion (a lane change's details only while one is under way, the time
    // left of a roll only while rolling, the vertical speed only in the air).
    bool movesAs(const Sim& o) const {
        return x == o.x && lane == o.lane && tweening == o.tweening && grounded == o.grounded && rolling == o.rolling &&
               (!tweening || (fromX == o.fromX && toX == o.toX && laneStart == o.laneStart && laneLength == o.laneLength)) &&
               (!rolling || rollLeft == o.rollLeft) && (grounded || vy == o.vy);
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
        for (int i = 0; i < w.count && pressed; ++i) {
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
        // In the world's order: the first obstacle met ends the step, the pick-ups before it count.
        // The things AlongZ lists for the step were chosen by this same test along z, with the same
        // numbers: for them it is not made again.
        const auto meet = [&](int i, bool alongZ) {
            const SeenThing& o = w.things[std::size_t(i)];
            if (bmin.x >= o.max.x || bmax.x <= o.min.x || bmin.y >= o.max.y || bmax.y <= o.min.y) return true;
            if (!alongZ) {
                const float dz = o.vz * t;
                if (bmin.z >= o.max.z + dz || bmax.z <= o.min.z + dz) return true;
            }
            if (o.kind == SeenThing::Kind::Obstacle) return touching.test(std::size_t(i));
            if (!picked.test(std::size_t(i))) {
                picked.set(std::size_t(i));
                taken += o.kind == SeenThing::Kind::Coin ? 1 : 3;
            }
            return true;
        };
        const int step = k++;
        if (step < alongZ.steps && !held) {
            for (int k = alongZ.start[std::size_t(step)]; k < alongZ.start[std::size_t(step + 1)]; ++k)
                if (!meet(alongZ.at[std::size_t(k)], true)) return false;
            return true;
        }
        for (int i = 0; i < w.count; ++i)
            if (!meet(i, false)) return false;
        return true;
    }
};

// A runner at rest (on the ground, upright, no lane change under way, no move still to come) stays
// where it is across and up, so each of its steps depends only on its x and y and on the step's z and
// time, which are the same for every pair (AlongZ). The steps of a runner at rest at one place are
// followed once and shared by every pair that comes to rest there, whenever it does: for each step k
// followed, the first step from k on that touches, the clock after it, and the things picked from k
// up to it (that one included). Pick-ups are counted by the set, so the ones a pair took before it
// came to rest are not counted again.
struct RestSteps {
    static constexpr int kMaxPlaces = 8;
    struct Place {
        std::uint32_t x, y; // the bits of the runner's x and y
        std::bitset<AlongZ::kMaxSteps> known;
        std::array<Things, AlongZ::kMaxSteps> picks;
        std::array<std::uint8_t, AlongZ::kMaxSteps> touchAt; // the step count: none
        std::array<float, AlongZ::kMaxSteps> tAt;            // the clock after step touchAt
    };
    Things coins; // the coins of the world (the other pick-ups count three)
    std::array<Place, kMaxPlaces> places;
    int count = 0;

    void reset(const PlanWorld& world) {
        count = 0;
        coins.reset();
        for (int i = 0; i < world.count; ++i)
            if (world.things[std::size_t(i)].kind == SeenThing::Kind::Coin) coins.set(std::size_t(i));
    }

    static bool atRest(const Sim& sim) {
        return !sim.pressed && !sim.tweening && sim.grounded && !sim.rolling && sim.k < sim.alongZ.steps;
    }

    // The rest of the run of a pair at rest: its clock at the first touch (the horizon: none) and what
    // it picks until then. False when there is no room to keep the place.
    bool finish(Sim& sim, float horizon, float& untouched) {
        const std::uint32_t x = bitsOf(sim.x), y = bitsOf(sim.y);
        Place* p = nullptr;
        for (int i = 0; i < count && !p; ++i)
            if (places[std::size_t(i)].x == x && places[std::size_t(i)].y == y) p = &places[std::size_t(i)];
        if (!p) {
            if (count == kMaxPlaces) return false;
            p = &places[std::size_t(count++)];
            p->x = x;
            p->y = y;
            p->known.reset();
        }
        const int steps = sim.alongZ.steps;
        const int k0 = sim.k;
        const Things before = sim.picked;
        const int takenBefore = sim.taken;
        if (!p->known.test(std::size_t(k0))) {
            // Followed on from here until a touch, the horizon or a step already known; then each
            // step's answer from the one after it, back to here.
            int k = k0;
            for (; k < steps && !p->known.test(std::size_t(k)); ++k) {
                const std::size_t i = std::size_t(k);
                sim.picked.reset();
                const bool clear = sim.advance();
                p->picks[i] = sim.picked;
                p->known.set(i);
                if (!clear) {
                    p->touchAt[i] = std::uint8_t(k);
                    p->tAt[i] = sim.t;
                    ++k;
                    break;
                }
                p->touchAt[i] = std::uint8_t(steps);
                p->tAt[i] = horizon;
            }
            for (int j = k - 1; j >= k0; --j) {
                const std::size_t i = std::size_t(j);
                if (p->touchAt[i] == std::uint8_t(j) || j + 1 >= steps) continue;
                p->picks[i] |= p->picks[i + 1];
                p->touchAt[i] = p->touchAt[i + 1];
                p->tAt[i] = p->tAt[i + 1];
            }
        }
        const std::size_t i0 = std::size_t(k0);
        const Things fresh = p->picks[i0] & ~before;
        const int freshCoins = int((fresh & coins).count());
        sim.picked = before | p->picks[i0];
        sim.taken = takenBefore + freshCoins + 3 * (int(fresh.count()) - freshCoins);
        untouched = p->touchAt[i0] < steps ? p->tAt[i0] : horizon;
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

Tried scored(BotMove first, BotMove second, float secondAt, float untouched, const Sim& sim) {
    const int moves = int(first != BotMove::None) + int(second != BotMove::None);
    const auto airOrLow = [](BotMove m) { return m == BotMove::Jump || m == BotMove::Roll; };
    float score = untouched * 1000.f - sim.stuck * 500.f + float(sim.taken) * 8.f - float(moves) * 1.5f -
                  float(int(airOrLow(first)) + int(airOrLow(second))) * 0.5f - float(std::abs(sim.lane)) * 0.4f;
    return {first, second, secondAt, untouched, sim.taken, score};
}

constexpr BotMove kMoves[] = {BotMove::None, BotMove::Left, BotMove::Right, BotMove::Jump, BotMove::Roll};
constexpr float kLater[] = {0.2f, 0.45f, 0.8f};

// Every pair that starts with `first`, into out[0] (no second move) and out[1 + 3 (m - 1) + j] (the
// second move m at kLater[j]). A pair runs exactly as the first move alone until its second move:
// that one run is kept at each of those moments and each pair goes on from its copy.
void followAll(const RunnerNow& r, const PlanWorld& w, const PlannerSettings& s, const AlongZ& alongZ,
               const Things& touching, BotMove first, RestSteps& rest, Tried* out) {
    Sim sim(r, s, w, alongZ, touching);
    std::array<std::optional<Sim>, 3> at;
    bool firstDone = false;
    float untouched = s.horizon;
    while (sim.t < s.horizon) {
        if (!firstDone && sim.t >= s.lag - 1e-6f) {
            sim.act(first);
            firstDone = true;
        }
        for (std::size_t j = 0; j < at.size(); ++j)
            if (!at[j] && sim.t >= s.lag + kLater[j] - 1e-6f) at[j].emplace(sim);
        if (firstDone && at.back() && RestSteps::atRest(sim) && rest.finish(sim, s.horizon, untouched)) break;
        if (!sim.advance()) {
            untouched = sim.t;
            break;
        }
    }
    out[0] = scored(first, BotMove::None, 0.f, untouched, sim);
    for (int k = 1; k < 5; ++k)
        for (std::size_t j = 0; j < at.size(); ++j) {
            Tried& o = out[1 + 3 * (k - 1) + int(j)];
            if (!at[j]) { // the run ended before the second move was due: the pair ran the same way
                o = scored(first, kMoves[k], kLater[j], untouched, sim);
                continue;
            }
            Sim pair = *at[j];
            pair.act(kMoves[k]);
            if (pair.movesAs(*at[j])) { // a move that changes nothing (a jump in the air): the pair is the first move's run
                o = scored(first, kMoves[k], kLater[j], untouched, sim);
                continue;
            }
            float pairUntouched = s.horizon;
            do {
                if (RestSteps::atRest(pair) && rest.finish(pair, s.horizon, pairUntouched)) break;
                if (!pair.advance()) {
                    pairUntouched = pair.t;
                    break;
                }
            } while (pair.t < s.horizon);
            o = scored(first, kMoves[k], kLater[j], pairUntouched, pair);
        }
}

} // namespace

PlanResult planMove(const RunnerNow& r, const PlanWorld& w, const PlannerSettings& s, std::uint32_t tieBreak) {
    const Things touching = touchingAtStart(r, w, s);
    const AlongZ alongZ(r, w, s, touching.any());
    std::array<Tried, 5 * 13> tried{};
    const int n = int(tried.size());
    thread_local RestSteps rest; // large, and filled anew for each plan as it is needed
    rest.reset(w);
    for (int f = 0; f < 5; ++f) followAll(r, w, s, alongZ, touching, kMoves[f], rest, &tried[std::size_t(13 * f)]);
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

} // namespace canopy
