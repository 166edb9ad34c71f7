#pragma once
// The bot's choice of move: a short look-ahead over the runner's own moves against what it has seen.
//
// Everything here is plain data, so the choice can be tried on a handful of boxes. Positions are
// relative to the runner's z at the moment of planning (the runner at z = 0), x and y as in the scene.
// The planner tries every first move (nothing, left, right, jump, roll), each followed by every second
// move at a few later moments, and follows the runner through each pair for a little over a second and
// a half with the same rules of motion as the game (the runner's tuning table): lane changes, jumps and
// rolls that drive an airborne runner down, with their real durations, the forward run at the current speed.
// A pair is scored by how long it goes untouched (every touch of an obstacle counts: a graze starts the
// chase, and a graze during the chase ends the run), then by the coins and pick-ups it takes, then by
// staying near the middle lane and moving little. Ties are broken by the bot's own seeded draw.
#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "world/RunnerTuning.h"

namespace canopy {

enum class BotMove : std::uint8_t { None = 0, Left, Right, Jump, Roll };
const char* botMoveName(BotMove m);

struct SeenThing {
    enum class Kind : std::uint8_t { Obstacle, Pickup, Coin };
    Kind kind = Kind::Obstacle;
    glm::vec3 min{0.f}, max{0.f}; // z relative to the runner
    float vz = 0.f;               // along z, units per second (a running animal closes in)
    std::uint32_t id = 0;         // to count a pick-up once
};

struct RunnerNow {
    float x = 0.f, y = 0.f;
    float vy = 0.f;
    float speed = RunnerTuning::startSpeed;
    int targetLane = 0; // the lane the last lane change aims at
    bool grounded = true;
    bool rolling = false;
    float rollLeft = 0.f; // seconds until a roll under way ends by itself
    float floorY = 0.f;   // where the runner lands
};

struct PlanWorld {
    static constexpr int kCapacity = 256;
    std::array<SeenThing, kCapacity> things;
    int count = 0;
    void clear() { count = 0; }
    bool add(const SeenThing& t) {
        if (count >= kCapacity) return false;
        things[std::size_t(count++)] = t;
        return true;
    }
};

struct PlanResult {
    BotMove first = BotMove::None;
    float untouched = 0.f; // seconds the best pair stays clear of obstacles (the horizon when it does)
    int taken = 0;         // coins and pick-ups it takes
};

struct PlannerSettings {
    float horizon = 1.6f;       // seconds followed
    float step = 1.f / 60.f;    // of the simulation
    float lag = 1.f / 60.f;     // from the decision until the game acts on the swipe
    float laneChangeTime = RunnerTuning::laneChangeTime;
    float laneWidth = RunnerTuning::laneWidth;
    float gravity = RunnerTuning::gravity;
    float jumpHeight = RunnerTuning::jumpHeight;
    float rollTime = RunnerTuning::rollTime;
    float standingHeight = RunnerTuning::standingHeight;
    float rollingHeight = RunnerTuning::rolledHeight;
    float radius = 0.8f;  // the runner's capsule
    float margin = 0.3f;  // kept from obstacles, for what the boxes do not tell
};

// `tieBreak` is a draw of the bot's own random stream: among equally good pairs it picks one.
PlanResult planMove(const RunnerNow& runner, const PlanWorld& world, const PlannerSettings& s, std::uint32_t tieBreak);

} // namespace canopy
