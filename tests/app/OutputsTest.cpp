// --trace, --record and --screenshot: a path that cannot be written stops the game before the
// first frame (code 2, with the reason); a write that fails during the run stops it at once
// (code 1); what is written is whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "GameProcess.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

TEST(Outputs, APathThatCannotBeWrittenIsRefusedBeforeTheFirstFrame) {
    TempDir tmp;
    const std::string data = (tmp / "data").string();
    struct Place {
        std::string path;
        std::string says;
    };
    const std::vector<Place> places = {
        {(tmp / "missing" / "out").string(), "the folder " + (tmp / "missing").string() + " does not exist"},
        {tmp.path().string(), "it is a folder"},
        {"/proc/x", "cannot write /proc/x ("},
        {"/dev/full", "cannot write /dev/full (No space left on device)"},
    };
    for (const char* option : {"--trace", "--record", "--screenshot"}) {
        for (const Place& p : places) {
            // 600 s of game time would run for a long while if the path were taken.
            Ended e = runGame({option, p.path, "--data-dir", data, "--seconds", "600"}, tmp.path());
            EXPECT_EQ(e.exitCode, 2) << option << " " << p.path << "\n" << e.output;
            EXPECT_NE(e.output.find(std::string(option) + ": " ), std::string::npos) << e.output;
            EXPECT_NE(e.output.find(p.says), std::string::npos) << option << " " << p.path << "\n" << e.output;
        }
    }
}

// The reader of a FIFO goes away in the middle of the run: the next write fails (EPIPE) and the
// game stops at once instead of running its 600 s (or dying silently of SIGPIPE).
TEST(Outputs, AFailedTraceWriteStopsTheRunAtOnce) {
    TempDir tmp;
    const auto fifo = tmp / "trace.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    {
        Ended e = runGame({"--trace", fifo.string(), "--data-dir", (tmp / "data").string(), "--seconds", "600"},
                          tmp.path(), std::chrono::seconds(30));
        EXPECT_EQ(e.exitCode, 2) << e.output;
        EXPECT_NE(e.output.find("nothing reads from that FIFO"), std::string::npos) << e.output;
    }
    // O_CLOEXEC: a read end inherited by the game would keep the pipe open.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    GameProcess game({"--trace", fifo.string(), "--data-dir", (tmp / "data").string(), "--seconds", "600"},
                     tmp.path());
    // Read until a few frame lines have come, then stop reading.
    std::string got;
    char buf[4096];
    for (int tries = 0; tries < 3000 && got.find("\"frame\":5,") == std::string::npos; ++tries) {
        const ssize_t n = ::read(reader, buf, sizeof buf);
        if (n > 0) got.append(buf, size_t(n));
        else ::usleep(10000);
    }
    ::close(reader);
    Ended e = game.wait(std::chrono::seconds(60));
    ASSERT_FALSE(e.timedOut) << "the game ran on after its trace could not be written";
    EXPECT_NE(got.find("\"frame\":5,"), std::string::npos) << "the trace was flowing";
    EXPECT_EQ(e.exitCode, 1) << e.output;
    EXPECT_NE(e.output.find("--trace: cannot write " + fifo.string() + " (Broken pipe); stopping"), std::string::npos)
        << e.output;
}

uint32_t bigEndian(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint32_t(uint8_t(s[at + 3]));
}

TEST(Outputs, TheScreenshotAndTheRecordingAreWrittenWhole) {
    TempDir tmp;
    const auto png = tmp / "shot.png";
    const auto rec = tmp / "input.txt";
    const auto script = tmp / "script.txt";
    { std::ofstream(script) << "0.3 key tap Escape\n0.5 tap 270 480\n"; }
    Ended e = runGame({"--screenshot", png.string(), "--at", "0.5", "--record", rec.string(), "--input",
                       script.string(), "--data-dir", (tmp / "data").string(), "--seconds", "1"},
                      tmp.path());
    ASSERT_EQ(e.exitCode, 0) << e.output;
    const std::string bytes = readFile(png);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(bytes.substr(12, 4), "IHDR") << "the signature is written once, the picture follows it";
    EXPECT_EQ(bigEndian(bytes, 16), 540u);
    EXPECT_EQ(bigEndian(bytes, 20), 960u);
    EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND");

    const std::string recorded = readFile(rec);
    EXPECT_EQ(recorded.rfind("# Canopy Dash input recording. Replay it at the same screen size: 540x960.\n", 0), 0u)
        << recorded;
    EXPECT_NE(recorded.find("key down Escape"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("pointer down 270 480"), std::string::npos) << recorded;

    // A run that ends before --at leaves no empty picture behind.
    Ended early = runGame({"--screenshot", png.string(), "--at", "5", "--data-dir", (tmp / "data").string(),
                           "--seconds", "0.5"},
                          tmp.path());
    EXPECT_EQ(early.exitCode, 0) << early.output;
    EXPECT_NE(early.output.find("Screenshot not taken: the run ended before --at"), std::string::npos);
    EXPECT_FALSE(fs::exists(png));

    // Without --seconds or --frames a headless run ends once its picture is written, at the frame of
    // --at, instead of playing on for ever.
    Ended shotOnly = runGame({"--screenshot", png.string(), "--at", "0.5", "--data-dir", (tmp / "data").string(),
                              "--trace", (tmp / "shot.jsonl").string()},
                             tmp.path(), std::chrono::seconds(60));
    ASSERT_FALSE(shotOnly.timedOut) << shotOnly.output;
    EXPECT_EQ(shotOnly.exitCode, 0) << shotOnly.output;
    EXPECT_GT(readFile(png).size(), 1000u);
    const std::string trace = readFile(tmp / "shot.jsonl");
    const std::string last = trace.substr(trace.rfind("{\"frame\":"));
    EXPECT_NE(last.find("\"t\":0.5,\"event\":\"log\",\"text\":\"Screenshot saved to"), std::string::npos) << last;
}

// An output that names an input, or another output, also through a link, is refused before any
// file is opened: the input is read whole afterwards, the outputs are not created.
TEST(Outputs, AnOutputThatNamesAnInputOrAnotherOutputIsRefusedBeforeAnythingIsOpened) {
    TempDir tmp;
    const auto script = tmp / "script.txt";
    const std::string scriptText = "0.3 key tap Escape\n";
    { std::ofstream(script) << scriptText; }
    const auto course = tmp / "course.json";
    fs::copy_file(fs::path(CANOPY_SOURCE_DIR) / "tests/scenario/contact-course.json", course);
    const std::string courseText = readFile(course);
    const auto out = tmp / "out";           // not there yet
    const auto link = tmp / "link-to-out";  // a link to it
    const auto scriptLink = tmp / "link-to-script";
    fs::create_symlink(out, link);
    fs::create_symlink(script, scriptLink);
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--input", script.string(), "--record", script.string()}, "--record would overwrite the --input file"},
        {{"--input", scriptLink.string(), "--trace", script.string()}, "--trace would overwrite the --input file"},
        {{"--course", course.string(), "--screenshot", course.string()}, "--screenshot would overwrite the --course file"},
        {{"--trace", out.string(), "--record", out.string()}, "--trace and --record name the same file"},
        {{"--trace", out.string(), "--screenshot", link.string()}, "--trace and --screenshot name the same file"},
        {{"--record", (tmp / "." / "out").string(), "--screenshot", out.string()}, "--record and --screenshot name the same file"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", (tmp / "data").string(), "--seconds", "1"});
        Ended e = runGame(args, tmp.path());
        EXPECT_EQ(e.exitCode, 2) << c.says << "\n" << e.output;
        EXPECT_NE(e.output.find(c.says), std::string::npos) << e.output;
        EXPECT_EQ(readFile(script), scriptText);
        EXPECT_EQ(readFile(course), courseText);
        EXPECT_FALSE(fs::exists(out)) << c.says;
        EXPECT_FALSE(fs::exists(tmp / "data")) << "the store was opened";
    }
}

// A broken game scene reached through the loader ends the game with code 1, as --play does,
// instead of leaving it on the loader for ever.
TEST(Outputs, AGameSceneThatDoesNotLoadFromTheLoaderEndsWithCodeOne) {
    TempDir tmp;
    const fs::path content = tmp / "content";
    fs::copy(fs::path(CANOPY_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    { std::ofstream(content / "scenes" / "Main.json", std::ios::trunc) << R"({"objects": [{"name": 5}]})"; }
    for (const std::vector<std::string>& how : {std::vector<std::string>{}, std::vector<std::string>{"--play"}}) {
        std::vector<std::string> args = {"--content", content.string(), "--data-dir", (tmp / "data").string(),
                                         "--trace", (tmp / "trace.jsonl").string(), "--seconds", "60"};
        args.insert(args.end(), how.begin(), how.end());
        Ended e = runGame(args, tmp.path());
        EXPECT_EQ(e.exitCode, 1) << e.output;
        EXPECT_NE(e.output.find("Main.json: /objects/0: expected \"name\": a text"), std::string::npos)
            << e.output;
        // It stops within the loader's delay, not after the 60 s asked for (--play never gets to a frame).
        const std::string trace = readFile(tmp / "trace.jsonl");
        const size_t last = trace.rfind("{\"frame\":");
        if (last == std::string::npos && !how.empty()) continue;
        ASSERT_NE(last, std::string::npos);
        const double t = std::stod(trace.substr(trace.find("\"t\":", last) + 4));
        EXPECT_LT(t, 5.0) << trace.substr(last);
    }
}

} // namespace
} // namespace apptest
