#pragma once
// The runner test scene with what contacts need around it: the critical mode wired to the runner's
// stumble list, a tally of the runner's and the chase's callback lists, obstacles made to measure,
// and the trace events and log lines of the run kept for reading.
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "tests/support/RunnerScene.h"

namespace canopy {
class CriticalModeController;
class Collider;
} // namespace canopy

namespace canopy::test {

// Counts how often the lists it is put on ran, and in which order.
class ContactTally : public Component {
    CANOPY_COMPONENT(ContactTally)
public:
    int stumbles = 0, gameOvers = 0, resets = 0;
    std::vector<std::string> order;
    void stumbled() { ++stumbles; order.push_back("stumble"); }
    void gameOver() { ++gameOvers; order.push_back("gameOver"); }
    void reset() { ++resets; order.push_back("reset"); }
};

class ContactScene : public RunnerScene {
public:
    explicit ContactScene(RunnerSceneOptions opts = {});
    ~ContactScene();

    CriticalModeController* cm = nullptr;
    ContactTally* tally = nullptr;
    std::vector<nlohmann::json> events; // every trace event but sounds
    std::vector<std::string> logs;

    // A track object: a root (the "obstacle object") at the box's base with a child collider named
    // `collider`, spanning min..max in the world.
    Collider* obstacle(const std::string& collider, glm::vec3 min, glm::vec3 max, bool solid = true,
                       const std::string& tag = "obstacle");
    // Puts the runner there at once (its forward and lateral targets too).
    void place(glm::vec3 p);
    // The hit events' results, in order.
    std::vector<std::string> hitResults() const;
    int effectCount(const std::string& id) const;
    bool logged(const std::string& line) const;

private:
    int logToken_ = -1;
};

} // namespace canopy::test
