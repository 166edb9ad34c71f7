// What the game tells the player reaches the window as well as the log: the real executable's trace
// shows each notice as the notice board puts it on screen.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <thread>

#include "GameProcess.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

// Each notice is searched only from its event key to the end of its own line, so the same words in
// a log line or another event do not count. A last line without a newline still works: end is then
// npos and substr takes what is left.
bool shown(const fs::path& trace, const std::string& words) {
    const std::string t = readFile(trace);
    for (size_t at = t.find("\"event\":\"notice\""); at != std::string::npos; at = t.find("\"event\":\"notice\"", at + 1)) {
        const size_t end = t.find('\n', at);
        if (t.substr(at, end - at).find(words) != std::string::npos) return true;
    }
    return false;
}

TEST(WindowNotices, ADamagedSaveSetAsideIsShown) {
    TempDir tmp;
    const fs::path data = tmp / "data";
    fs::create_directories(data);
    // The text breaks off after a key, so it cannot be parsed as JSON. The stream is a temporary,
    // closed at the end of the statement, so the file is complete on disk before the game starts.
    std::ofstream(data / "store.json") << "{\"format\": 1, \"values\": {\"totalCoins\": ";
    const fs::path trace = tmp / "trace.jsonl";
    Ended r = runGame({"--data-dir", data.string(), "--trace", trace.string(), "--seconds", "2"}, tmp.path());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(shown(trace, "A damaged save file was set aside")) << readFile(trace).substr(0, 3000);
}

TEST(WindowNotices, SavesInUseByAnotherCopyAreShownInTheSecond) {
    TempDir tmp;
    const fs::path data = tmp / "data";
    const fs::path firstTrace = tmp / "first.jsonl";
    auto first = std::make_unique<GameProcess>(
        std::vector<std::string>{"--data-dir", data.string(), "--trace", firstTrace.string(), "--seconds", "1000000"},
        tmp.path());
    // The second copy must find the first already running, so this polls its trace for frame 30,
    // for up to 3000 sleeps of 10 ms, about 30 s.
    for (int i = 0; i < 3000 && readFile(firstTrace).find("{\"frame\":30,") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const fs::path trace = tmp / "second.jsonl";
    Ended second = runGame({"--data-dir", data.string(), "--trace", trace.string(), "--seconds", "2"}, tmp.path());
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(shown(trace, "Your saves are in use by another copy of the game")) << second.output;
    // The first copy is still running here, so its trace is read while it is being written.
    EXPECT_FALSE(shown(firstTrace, "in use by another copy")) << "the first copy has its saves";
}

} // namespace
} // namespace apptest
