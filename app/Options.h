#pragma once
// The command line of canopy-dash.
#include <optional>
#include <string>

namespace canopy::app {

struct Options {
    bool headless = false;
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string contentDir;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::string traceFile;
    std::string inputFile;
    std::string recordFile;
    std::string screenshotFile;
    double screenshotAt = 1.0;
    int width = 540;
    int height = 960;
    bool play = false;
    bool noAdverts = false;
    std::string startScene = "Loader";
    std::string courseFile;
    bool sizeGiven = false;             // --width or --height was given
    std::optional<long> benchFrames;    // --bench-frames N
    bool benchStartup = false;          // --bench-startup: end once the main menu is on screen
    bool checkContent = false;
    bool autoplay = false;              // --autoplay: the bot plays
    bool soakSamples = false;           // --soak-samples: a sample event every game minute
};

// Parses argv. Returns an exit code to leave with at once (0 after --help/--version, 2 for a bad
// option, with the message printed), or nothing to go on.
std::optional<int> parseOptions(int argc, char** argv, Options& out);

} // namespace canopy::app
