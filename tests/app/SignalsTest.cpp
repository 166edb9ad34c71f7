// A headless run asked to end by SIGTERM, SIGINT or SIGHUP ends as a closed window does: exit 0
// with its recording and trace written whole. A run killed outright keeps what it recorded up to
// its last frame.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <thread>

#include "GameProcess.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

TEST(Signals, AHeadlessRunEndsCleanlyAndARecordingIsWrittenAsItGoes) {
    TempDir tmp;
    const auto script = tmp / "script.txt";
    { std::ofstream(script) << "0.5 key tap Escape\n1 tap 270 480\n"; }
    const std::string recorded = "@29 key down Escape\n@30 key up Escape\n@59 pointer down 270 480\n@60 pointer up 270 480\n";
    for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(sig);
        const auto rec = tmp / ("rec-" + std::to_string(sig) + ".txt");
        const auto trace = tmp / ("trace-" + std::to_string(sig) + ".jsonl");
        // A million seconds of game time: only the signal ends it.
        GameProcess game({"--input", script.string(), "--record", rec.string(), "--trace", trace.string(), "--data-dir",
                          (tmp / "data").string(), "--seconds", "1000000"},
                         tmp.path());
        // The recording shows the script's last event once that frame is over.
        for (int i = 0; i < 3000 && readFile(rec).find("pointer up") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_NE(readFile(rec).find("pointer up"), std::string::npos) << "the recorder writes as events come";
        game.signal(sig);
        Ended e = game.wait(std::chrono::seconds(60));
        ASSERT_FALSE(e.timedOut);
        EXPECT_EQ(readFile(rec).substr(readFile(rec).find('\n') + 1), recorded);
        if (sig == SIGKILL) {
            EXPECT_EQ(e.signal, SIGKILL);
            continue;
        }
        EXPECT_EQ(e.exitCode, 0) << e.output;
        EXPECT_EQ(e.signal, 0);
        EXPECT_NE(e.output.find("Quitting on signal " + std::to_string(sig)), std::string::npos) << e.output;
        const std::string t = readFile(trace);
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t.back(), '\n') << "the trace ends with a whole line";
    }
}

} // namespace
} // namespace apptest
