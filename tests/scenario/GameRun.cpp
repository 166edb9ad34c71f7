/*
 * Launches the game as a child process through the shell, waits for it to end and sorts its trace
 * lines into frames and events, which the Outcome queries then search. A Game owns one temporary
 * folder: its store carries over from one play to the next, while the trace and input files are
 * numbered per run. The folder goes when the Game does.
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

// The small tolerance lets a frame at 1.9999999 answer for t = 2.0. Past the end the last frame is
// returned, so there must be at least one frame; the reference lives only as long as this Outcome.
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
            for (auto& k : kids)
                if (k.value("name", "") == "trackObjects") k["children"] = nlohmann::json::array();
            // The reading stream was a temporary and is already closed, so the file can be
            // truncated and rewritten here.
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

void Game::markTutorialDone() {
    std::ofstream(data_ / "store.json") << R"({"format": 1, "values": {"tutorial": 1}})";
}

Game::~Game() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

Outcome Game::play(const std::string& args, const std::string& script) {
    const int n = ++runs_;
    const fs::path trace = dir_ / ("trace" + std::to_string(n) + ".jsonl");
    std::string cmd = std::string(CANOPY_DASH) + " --headless --seed 7 --data-dir '" + data_.string() + "' --trace '" +
                      trace.string() + "' " + args;
    if (!script.empty()) {
        const fs::path input = dir_ / ("input" + std::to_string(n) + ".txt");
        std::ofstream(input) << script;
        cmd += " --input '" + input.string() + "'";
    }
    // Folds stderr into stdout, since popen reads only that one stream.
    cmd += " 2>&1";
    Outcome r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) throw std::runtime_error("cannot start " + cmd);
    char buf[4096];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, got);
    // The pipe has been read to its end by now; a child facing a full pipe would block, and this
    // wait with it.
    const int status = pclose(p);
    // -1 stands for a command that did not exit normally.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // If no trace was written, the loop reads nothing and both lists stay empty.
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line); // throws on an invalid line: the test fails
        if (j.contains("event")) r.events.push_back(std::move(j));
        else r.frames.push_back(std::move(j));
    }
    return r;
}

} // namespace scenario
