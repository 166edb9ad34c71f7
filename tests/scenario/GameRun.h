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

private:
    std::filesystem::path dir_, data_;
    int runs_ = 0;
};

} // namespace scenario
