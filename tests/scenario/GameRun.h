#pragma once
// Runs canopy-dash headless in a fresh data folder and reads its trace back.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace scenario {

struct Outcome {
    int exitCode = -1;
    std::string output;                 // stdout and stderr
    std::vector<nlohmann::json> frames; // one per frame
    std::vector<nlohmann::json> events;

    std::vector<nlohmann::json> eventsOf(const std::string& kind) const;
    // The first frame at or after game time t.
    const nlohmann::json& at(double t) const;
    std::vector<std::string> stateNames() const;
    std::vector<std::string> soundIds() const;
};

// "--content DIR" for a copy of the game's content whose track pieces carry no track objects: the
// ground, verges and jungle only. For runs that try one thing (a contact course of their own, keys,
// pausing) without the track's obstacles in the way. Made once per test program.
std::string bareTrackContent();

class Game {
public:
    Game();
    ~Game();
    // Writes the input script (when not empty) and runs the game with the given extra arguments.
    Outcome play(const std::string& args, const std::string& script = "");
    const std::filesystem::path& dataDir() const { return data_; }
    // The data folder of an installation whose tutorial has been played (runs lay the regular track).
    void markTutorialDone();
    void setSeed(int seed) { seed_ = seed; }

private:
    std::filesystem::path dir_, data_;
    int runs_ = 0;
    int seed_ = 7;
};

// The moves that take a first run through the tutorial piece, each made as the lesson's hand shows it
// (`sideways` "left" or "right" for the lane change), a little before the lesson's obstacle, whose z
// is read from the tutorial piece of the game's content: one script line per lesson, in the lessons'
// order (lane change, roll, jump, kick). `args` and `prefix` (script lines before the moves, such as
// the PLAY button) are those of the run that will use them; each move is timed on a fresh
// installation of its own with the moves before it.
std::vector<std::string> tutorialMoves(const std::string& args, const std::string& prefix, const std::string& sideways,
                                       int seed = 7);

} // namespace scenario
