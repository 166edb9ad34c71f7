// Whole headless games played by the bot, as separate processes of the real game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/GameProcess.h"

namespace {
using apptest::TempDir;
namespace fs = std::filesystem;

// A data folder whose tutorial is done, so the runs are ordinary ones.
fs::path finishedTutorial(const TempDir& dir) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    // The temporary stream closes at the semicolon, so the save is on disk before the caller
    // copies the folder or starts a game on it.
    std::ofstream(data / "store.json") << R"({"format":1,"values":{"tutorial":1,"firstStart":1}})";
    return data;
}

// A line that is not whole JSON makes parse throw, which fails the calling test, so reading a
// trace also checks that no line of it is cut off.
std::vector<nlohmann::json> readTrace(const fs::path& p) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    return lines;
}

// The frame lines of a trace, as written: the part a replay or another build must give byte for byte.
std::vector<std::string> frameLines(const fs::path& p) {
    // Lines are kept as text rather than parsed, so even a number printed differently counts as a
    // difference.
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);)
        if (l.find("\"event\"") == std::string::npos) out.push_back(l);
    return out;
}

// The first frame where two lists of frame lines differ, for a readable failure.
std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // The lengths are compared only when the shared part is equal: 3600 lines against the same
    // first 3599 give "lengths 3600 and 3599". Equal lists give an empty text.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return "line " + std::to_string(i) + ":\n  " + a[i] + "\n  " + b[i];
    return a.size() == b.size() ? "" : "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

TEST(BotGame, PlaysDiesAndStartsAgainByItself) {
    TempDir dir;
    const fs::path data = finishedTutorial(dir);
    // The 600 s are game time, while the 300 s are the real time the process is given to get
    // through them.
    const auto e = apptest::runGame({"--autoplay", "--play", "--seed", "7", "--seconds", "600", "--data-dir", data.string(),
                                     "--trace", (dir / "t.jsonl").string()},
                                    dir.path(), std::chrono::seconds(300));
    ASSERT_EQ(e.exitCode, 0) << e.output;
    int deaths = 0, restarts = 0;
    bool over = false;
    double farthest = 0, firstRun = 0;
    for (const auto& j : readTrace(dir / "t.jsonl")) {
        // The largest z of the current run; it goes back to 0 at a restart so that one run's
        // distance does not carry over into the next.
        if (j.contains("pos")) farthest = std::max(farthest, j["pos"][2].get<double>());
        if (j.value("event", "") == "hit" && j.value("result", "") == "death") {
            // Only the first death sets firstRun; later deaths are just counted.
            if (!deaths) firstRun = farthest;
            ++deaths;
        }
        if (j.value("event", "") == "state") {
            const std::string name = j["name"];
            if (name == "onGameOver") over = true;
            // The first OnGameRunning is not a restart, because over is still false then. Clearing
            // over makes each game over count for one restart at most, however often the running
            // state is reported after it.
            if (name == "OnGameRunning" && over) ++restarts, over = false, farthest = 0;
        }
    }
    EXPECT_GE(deaths, 1) << "ten minutes without a death";
    EXPECT_GE(restarts, 1) << "it did not press PLAY AGAIN";
    EXPECT_GT(firstRun, 500.0) << "the first run ended at " << firstRun;
}

TEST(BotGame, StartsFromTheMainMenuOfAFreshInstallation) {
    TempDir dir;
    const auto e = apptest::runGame({"--autoplay", "--seed", "2", "--seconds", "8", "--data-dir", (dir / "fresh").string(),
                                     "--trace", (dir / "t.jsonl").string()},
                                    dir.path());
    ASSERT_EQ(e.exitCode, 0) << e.output;
    std::vector<std::string> states;
    double z = 0;
    for (const auto& j : readTrace(dir / "t.jsonl")) {
        if (j.value("event", "") == "state") states.push_back(j["name"]);
        if (j.contains("pos")) z = j["pos"][2].get<double>();
    }
    // front() and back() need a list that is not empty, and it takes two states to show both the
    // opening scene and the run that follows it.
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.front(), "OnOpeningScene");
    EXPECT_EQ(states.back(), "OnGameRunning") << "it did not tap PLAY";
    // z holds the last position in the trace, so this asks where the runner was at the end of the
    // 8 s.
    EXPECT_GT(z, 50.0) << "the run did not get under way";
}

TEST(BotGame, ItsRecordingReplaysToTheSameTrace) {
    TempDir dir;
    // Both runs start from the same saves.
    const fs::path data1 = finishedTutorial(dir);
    const fs::path data2 = dir / "data2";
    // The copy is taken before the first run, which may write to its own folder. Copying after it
    // could give the replay a different start.
    fs::copy(data1, data2);
    auto played = apptest::runGame({"--autoplay", "--play", "--seed", "11", "--seconds", "60", "--data-dir", data1.string(),
                                    "--record", (dir / "rec.txt").string(), "--trace", (dir / "a.jsonl").string()},
                                   dir.path());
    ASSERT_EQ(played.exitCode, 0) << played.output;
    // There is no --autoplay here: the moves come from the recording alone, while seed, length and
    // starting save match the played run.
    auto replayed = apptest::runGame({"--input", (dir / "rec.txt").string(), "--play", "--seed", "11", "--seconds", "60",
                                      "--data-dir", data2.string(), "--trace", (dir / "b.jsonl").string()},
                                     dir.path());
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    const auto a = frameLines(dir / "a.jsonl"), b = frameLines(dir / "b.jsonl");
    // Two empty or very short traces would also compare equal, so the minute must first have
    // produced its frames, about 3600 at 60 a second.
    ASSERT_GT(a.size(), 3000u);
    EXPECT_TRUE(a == b) << firstDifference(a, b);
    std::ifstream rec(dir / "rec.txt");
    std::stringstream text;
    text << rec.rdbuf();
    EXPECT_NE(text.str().find("pointer down"), std::string::npos) << "the bot's swipes are not in the recording";
}

// Runs an executable with exact arguments (no shell); its exit code, -1 when it did not exit.
int runExe(const std::string& exe, const std::vector<std::string>& args) {
    // The pointers refer to the caller's strings, which outlive the call. execv takes non-const
    // pointers, hence the casts, and finds the end of the list by the null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(exe.c_str(), argv.data());
        // execv returns only when it fails. _exit then ends the child without running the exit
        // handlers or flushing the buffers it inherited from the test process, and the caller sees
        // 127.
        _exit(127);
    }
    int status = 0;
    // The pid is checked first because waitpid with -1 would wait for any child. A process ended
    // by a signal has no exit code and gives -1 as well.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// CANOPY_OTHER_BUILD names the canopy-dash of another build (CI sets it to the Release build when the
// sanitizer build's suite runs): the same seed and bot give the same frames in both.
TEST(BotGame, AnotherBuildPlaysTheSameMinute) {
    const char* other = std::getenv("CANOPY_OTHER_BUILD");
    // A variable that is set but empty counts as not set, so the test is skipped rather than
    // failing on an empty path.
    if (!other || !*other) GTEST_SKIP() << "CANOPY_OTHER_BUILD is not set: no other build to compare with";
    ASSERT_TRUE(fs::is_regular_file(other)) << "CANOPY_OTHER_BUILD=" << other << " is not a file";
    TempDir dir;
    const fs::path data1 = finishedTutorial(dir);
    const fs::path data2 = dir / "data2";
    fs::copy(data1, data2);
    // runExe passes on exactly what it is given, so --headless has to be in the list.
    const std::vector<std::string> common = {"--headless", "--autoplay", "--play", "--seed", "5", "--seconds", "60"};
    // Each call extends its own copy of the common list, so the two runs differ only in data
    // folder and trace file.
    auto args = [&](const fs::path& data, const std::string& trace) {
        auto a = common;
        a.insert(a.end(), {"--data-dir", data.string(), "--trace", (dir / trace).string()});
        return a;
    };
    ASSERT_EQ(runExe(CANOPY_DASH, args(data1, "this.jsonl")), 0);
    ASSERT_EQ(runExe(other, args(data2, "other.jsonl")), 0);
    const auto a = frameLines(dir / "this.jsonl"), b = frameLines(dir / "other.jsonl");
    // 60 s at 60 frames a second is 3600 lines, one for each frame. The exact count keeps two
    // traces cut short at the same place from passing as equal.
    ASSERT_EQ(a.size(), 3600u);
    EXPECT_TRUE(a == b) << firstDifference(a, b);
}

} // namespace
