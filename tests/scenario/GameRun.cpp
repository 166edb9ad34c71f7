/*
 * Runs the game as a child process and turns the trace it writes into data that a test can query.
 * A Game owns a temporary folder holding the store, and each play adds a numbered trace there,
 * then sorts the trace's JSON lines into the frames and events of an Outcome. Because the store
 * outlives a single play, successive plays on one Game act as relaunches of the same installation.
 * tutorialMoves builds on this, playing the game repeatedly to find out when each move is due.
 */
#include "GameRun.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace scenario {

namespace fs = std::filesystem;

std::vector<nlohmann::json> Outcome::eventsOf(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (auto& e : events)
        if (e["event"] == kind) out.push_back(e);
    return out;
}

// Needs at least one frame. A time past the end of the run gives the last frame, and the small
// tolerance lets a frame at 1.9999995 answer for t = 2.0. The reference is valid only as long as
// the Outcome.
const nlohmann::json& Outcome::at(double t) const {
    for (auto& f : frames)
        if (f["t"].get<double>() >= t - 1e-6) return f;
    return frames.back();
}

std::vector<std::string> Outcome::stateNames() const {
    std::vector<std::string> out;
    for (auto& e : eventsOf("state")) out.push_back(e["name"]);
    return out;
}

std::vector<std::string> Outcome::soundIds() const {
    std::vector<std::string> out;
    for (auto& e : eventsOf("sound")) out.push_back(e["id"]);
    return out;
}

std::string bareTrackContent() {
    // The static initialiser makes the copy on the first call, and later calls reuse it.
    static const fs::path dir = [] {
        std::random_device rd;
        const fs::path d = fs::temp_directory_path() / ("canopy-bare-track-" + std::to_string(rd()));
        fs::create_directories(d);
        fs::copy(CANOPY_SOURCE_DIR "/content", d / "content", fs::copy_options::recursive);
        for (auto& f : fs::recursive_directory_iterator(d / "content/templates/pieces")) {
            if (f.path().extension() != ".json") continue;
            nlohmann::json j;
            std::ifstream(f.path()) >> j;
            auto& kids = j["object"]["children"];
            // Only the list of children is emptied; the trackObjects node itself stays in the
            // piece.
            for (auto& k : kids)
                if (k.value("name", "") == "trackObjects") k["children"] = nlohmann::json::array();
            std::ofstream(f.path()) << j.dump(1);
        }
        return d;
    }();
    // Registered once the path exists, so it runs before the path itself is destroyed at exit.
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(dir, ec);
        });
        return true;
    }();
    (void)removedAtExit;
    return "--content '" + (dir / "content").string() + "'";
}

Game::Game() {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("canopy-scenario-" + std::to_string(rd()));
    data_ = dir_ / "data";
    fs::create_directories(data_);
}

// Replaces the whole store, so call it before play and before adding other values.
void Game::markTutorialDone() {
    std::ofstream(data_ / "store.json") << R"({"format": 1, "values": {"tutorial": 1}})";
}

Game::~Game() {
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

Outcome Game::play(const std::string& args, const std::string& script) {
    const int n = ++runs_;
    const fs::path trace = dir_ / ("trace" + std::to_string(n) + ".jsonl");
    std::string cmd = std::string(CANOPY_DASH) + " --headless --seed " + std::to_string(seed_) + " --data-dir '" + data_.string() + "' --trace '" +
                      trace.string() + "' " + args;
    if (!script.empty()) {
        const fs::path input = dir_ / ("input" + std::to_string(n) + ".txt");
        std::ofstream(input) << script;
        cmd += " --input '" + input.string() + "'";
    }
    // popen captures only stdout, so stderr is joined to it here.
    cmd += " 2>&1";
    Outcome r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) throw std::runtime_error("cannot start " + cmd);
    char buf[4096];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, got);
    // pclose waits for the game to exit, so the trace is read only once it is finished.
    const int status = pclose(p);
    // A game ended by a signal has no exit status and reports -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line); // throws on an invalid line: the test fails
        if (j.contains("event")) r.events.push_back(std::move(j));
        else r.frames.push_back(std::move(j));
    }
    return r;
}

std::vector<std::string> tutorialMoves(const std::string& args, const std::string& prefix, const std::string& sideways,
                                       int seed) {
    // The lessons' obstacles on the tutorial piece, by their placeholders' names.
    nlohmann::json piece;
    std::ifstream(std::string(CANOPY_SOURCE_DIR) + "/content/templates/pieces/Tutorial.json") >> piece;
    // Gives the z of the first placeholder whose name starts with the prefix. It is later compared
    // directly with the runner's z, so it relies on the piece starting at z 0.
    auto obstacleZ = [&](const std::string& prefixOfName) {
        for (const auto& c : piece["object"]["children"])
            if (c["name"] == "trackObjects")
                for (const auto& ph : c["children"])
                    if (ph["name"].get<std::string>().rfind(prefixOfName, 0) == 0) return ph["position"][2].get<double>();
        throw std::runtime_error("the tutorial piece has no " + prefixOfName);
    };
    struct Lesson {
        const char* obstacle;
        double lead; // units before the obstacle's placeholder at which the move is made
        std::string move;
    };
    const Lesson lessons[] = {{"staticmonke", 30.0, "swipe " + sideways},
                              {"barrierdown", 12.0, "swipe down"},
                              {"barrierup", 14.0, "swipe up"},
                              {"characterobstacles", 25.0, "tap 270 480"}};
    std::vector<std::string> moves;
    // Each pass replays the moves found so far and times the next one: the first run has only the
    // prefix, the fourth has three moves before it. The new Game per pass keeps the tutorial
    // unplayed.
    for (const Lesson& l : lessons) {
        std::string script = prefix;
        for (const auto& m : moves) script += m + "\n";
        Game g;
        g.setSeed(seed);
        const double at = obstacleZ(l.obstacle) - l.lead;
        const Outcome r = g.play(args + " --seconds 60", script);
        double t = -1.0;
        for (const auto& f : r.frames)
            if (f["state"] == "OnGameRunning" && f["pos"][2].get<double>() >= at) {
                t = f["t"].get<double>();
                break;
            }
        if (t < 0.0) throw std::runtime_error(std::string("the runner never got near the ") + l.obstacle);
        char line[64];
        // The time leads the line, as the input script expects; the caller adds the newline.
        std::snprintf(line, sizeof line, "%.4f ", t);
        moves.push_back(line + l.move);
    }
    return moves;
}

} // namespace scenario
