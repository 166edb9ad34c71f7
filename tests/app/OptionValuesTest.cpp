// Option values that are not what they seem are refused with code 2 and the reason, before the
// game starts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "GameProcess.h"

namespace apptest {
namespace {

TEST(OptionValues, NanOutOfRangeAndEmptyValuesAreRefusedWithCodeTwo) {
    TempDir tmp;
    const std::string data = (tmp / "data").string();
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // The upper bound is 2^64 - 1. The cases below try one more than that, and -1, which a parser
    // like strtoull would quietly wrap round to this same largest value.
    const std::string seedWords = "--seed: expected a whole number from 0 to 18446744073709551615, got ";
    const std::vector<Case> cases = {
        {{"--seconds", "nan"}, "--seconds: expected a finite number, got 'nan'"},
        {{"--at", "nan", "--seconds", "1"}, "--at: expected a finite number, got 'nan'"},
        {{"--seed", "-1"}, seedWords + "'-1'"},
        {{"--seed", "18446744073709551616"}, seedWords + "'18446744073709551616'"},
        {{"--seed", std::string(100000, '7')}, seedWords + "'" + std::string(30, '7') + "... (100000 characters)'"},
        {{"--seed", ""}, seedWords + "''"},
        {{"--trace", ""}, "--trace: must not be empty"},
        {{"--record", ""}, "--record: must not be empty"},
        {{"--screenshot", ""}, "--screenshot: must not be empty"},
        {{"--data-dir", ""}, "--data-dir: must not be empty"},
    };
    // The message must quote a long value by its first 30 characters and its length, as the case
    // with 100000 sevens expects.
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The case that tests --data-dir keeps its own empty value; a second, valid one would blur
        // what is refused. The others get a folder of their own, so no run touches the user's
        // data.
        if (c.args[0] != "--data-dir") args.insert(args.end(), {"--data-dir", data});
        // If a bad value were accepted, the game would still end after one frame and show up as a
        // wrong exit code rather than a timeout.
        args.insert(args.end(), {"--frames", "1"});
        Ended e = runGame(args, tmp.path());
        EXPECT_EQ(e.exitCode, 2) << c.says << "\n" << e.output;
        EXPECT_NE(e.output.find(c.says), std::string::npos) << e.output.substr(0, 500);
        EXPECT_LT(e.output.size(), 400u) << "the value is not echoed whole";
    }
    // The largest seed there is still runs.
    Ended ok = runGame({"--seed", "18446744073709551615", "--data-dir", data, "--frames", "1"}, tmp.path());
    // Guards the boundary from the other side: a check that refused too much would fail here.
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    EXPECT_NE(ok.output.find("seed 18446744073709551615"), std::string::npos) << ok.output;
}

TEST(OptionValues, AnInputThatIsNotARegularFileIsRefusedAtOnce) {
    TempDir tmp;
    const auto fifo = tmp / "input.fifo";
    // Nobody opens the FIFO for writing, so a plain open for reading would block.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const char* option : {"--input", "--course"}) {
        for (const std::string& input : {fifo.string(), std::string("/dev/zero")}) {
            // Four runs, each option with each input. The limit is shortened to 30 seconds because
            // a blocked start would otherwise use up the full default.
            Ended e = runGame({option, input, "--data-dir", (tmp / "data").string(), "--frames", "1"}, tmp.path(),
                              std::chrono::seconds(30));
            EXPECT_FALSE(e.timedOut) << option << " " << input << " blocked the start";
            EXPECT_EQ(e.exitCode, 2) << e.output;
            EXPECT_NE(e.output.find(input + ": is not a regular file"), std::string::npos) << e.output;
            EXPECT_LT(e.peakMegabytes, 1500) << option << " " << input; // /dev/zero read whole took gigabytes
        }
    }
}

// Options that would be ignored, or read as something else, are refused before anything starts.
TEST(OptionValues, PairsThatContradictAndValuesOfTheWrongKindAreRefused) {
    TempDir tmp;
    const std::string data = (tmp / "data").string();
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // GameProcess puts --headless in front of every run, and that excludes --bench-startup too.
    // The case with --play therefore leaves open which option the message names first. The two
    // --scene values are paths that would lead out of the folder of scenes.
    const std::vector<Case> cases = {
        {{"--frames", "2.5"}, "--frames: '2.5' is not a whole number"},
        {{"--bench-frames", "1e3"}, "--bench-frames: '1e3' is not a whole number"},
        {{"--bench-frames", "1", "--frames", "0"}, "--frames excludes --bench-frames"},
        {{"--play", "--scene", "Main"}, "--play excludes --scene"},
        {{"--bench-startup", "--play"}, "excludes --bench-startup"},
        {{"--bench-startup", "--headless"}, "--headless excludes --bench-startup"},
        {{"--at", "3", "--frames", "1"}, "--at requires --screenshot"},
        {{"--scene", "../x", "--frames", "1"}, "--scene: expected the name of a scene"},
        {{"--scene", "/etc/passwd", "--frames", "1"}, "--scene: expected the name of a scene"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", data});
        Ended e = runGame(args, tmp.path());
        // Code 2 sets a refused option apart from refused content, which ends with 1.
        EXPECT_EQ(e.exitCode, 2) << c.says << "\n" << e.output;
        EXPECT_NE(e.output.find(c.says), std::string::npos) << e.output.substr(0, 500);
    }
}

} // namespace
} // namespace apptest

namespace apptest {
namespace {

// The frame in which the loader's scene becomes active draws nothing; the benchmark still draws as
// many frames as it was asked for.
TEST(OptionValues, TheBenchmarkDrawsTheFramesItIsAskedFor) {
    TempDir tmp;
    // One frame is the tightest case: if the frame that draws nothing were counted, none would be
    // drawn.
    for (const char* n : {"1", "3"}) {
        Ended e = runGame({"--bench-frames", n, "--data-dir", (tmp / "data").string()}, tmp.path());
        EXPECT_EQ(e.exitCode, 0) << e.output;
        // The " size=" after the number pins it whole, so "frames=1" cannot match a run that drew
        // 10.
        EXPECT_NE(e.output.find(std::string("frames=") + n + " size="), std::string::npos) << e.output;
    }
}

} // namespace
} // namespace apptest
