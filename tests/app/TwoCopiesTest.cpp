// Two copies of the game on one data folder: the second says in one line that the saves are in
// use and writes nothing; the save of the first is never lost.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <fstream>
#include <memory>
#include <thread>

#include "GameProcess.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

bool soundStore(const fs::path& file, std::string& why) {
    if (!fs::exists(file)) {
        why = "no store.json";
        return false;
    }
    try {
        auto doc = nlohmann::json::parse(readFile(file));
        if (doc["values"]["firstStart"] != 1) {
            why = "no firstStart in " + doc.dump();
            return false;
        }
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
    return true;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

const char* kInUse = "are in use by another copy of the game; this one keeps its progress in memory only";

TEST(TwoCopies, TheSecondCopyKeepsItsProgressInMemoryAndWritesNothing) {
    TempDir tmp;
    const fs::path data = tmp / "data";
    const fs::path trace = tmp / "first.jsonl";
    // The first copy waits on the main menu, where nothing is written once the game scene is up,
    // for longer than the test takes (it is killed at the end: the save must not mind).
    auto first = std::make_unique<GameProcess>(
        std::vector<std::string>{"--data-dir", data.string(), "--trace", trace.string(), "--seconds", "1000000"},
        tmp.path());
    for (int i = 0; i < 3000 && readFile(trace).find("{\"frame\":150,") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(data / "store.json"));
    const std::string before = readFile(data / "store.json");
    struct stat st0 {};
    ASSERT_EQ(::stat((data / "store.json").c_str(), &st0), 0);

    // The second switches the sound off on its menu, which writes progress (its trace shows the writes).
    const fs::path secondTrace = tmp / "second.jsonl";
    const fs::path script = tmp / "switch.txt";
    std::ofstream(script) << "1.0 button Canvas/MenuPanel/SoundSwitch/Track\n";
    Ended second = runGame({"--data-dir", data.string(), "--trace", secondTrace.string(), "--input", script.string(),
                            "--seconds", "3"},
                           tmp.path());
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(count(second.output, kInUse), 1u) << second.output;
    EXPECT_GT(count(readFile(secondTrace), "\"event\":\"store\""), 0u) << "the second copy had progress to keep";
    struct stat st1 {};
    ASSERT_EQ(::stat((data / "store.json").c_str(), &st1), 0);
    EXPECT_EQ(st1.st_ino, st0.st_ino) << "store.json was replaced while the second copy ran";
    EXPECT_EQ(readFile(data / "store.json"), before);

    first.reset();
    std::string why;
    EXPECT_TRUE(soundStore(data / "store.json", why)) << why;
    for (const auto& e : fs::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find("store.json.tmp"), std::string::npos) << e.path();
}

// Started together, round after round: whichever gets the lock writes; the save is always there.
TEST(TwoCopies, StartedTogetherTheyNeverLoseTheSave) {
    TempDir tmp;
    const fs::path data = tmp / "data";
    int inUse = 0;
    for (int round = 0; round < 8; ++round) {
        GameProcess a({"--data-dir", data.string(), "--seconds", "1"}, tmp.path());
        GameProcess b({"--data-dir", data.string(), "--seconds", "1"}, tmp.path());
        Ended ea = a.wait(), eb = b.wait();
        ASSERT_EQ(ea.exitCode, 0) << ea.output;
        ASSERT_EQ(eb.exitCode, 0) << eb.output;
        inUse += int(count(ea.output, kInUse) + count(eb.output, kInUse));
        std::string why;
        ASSERT_TRUE(soundStore(data / "store.json", why)) << "round " << round << ": " << why << "\n"
                                                          << ea.output << eb.output;
        ASSERT_EQ(count(ea.output + eb.output, "cannot rename"), 0u) << ea.output << eb.output;
    }
    EXPECT_GT(inUse, 0) << "the copies never overlapped, so the lock was not tried";
}

} // namespace
} // namespace apptest
