// The executable as a desktop user meets it: no display, long headless runs, the frame-time
// benchmark.
#include <gtest/gtest.h>

#include <cstdio>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

struct Launch {
    int exitCode = -1;
    long peakKiB = 0;
    std::string output;
};

// Runs canopy-dash with the arguments and environment changes ("NAME=value" sets, "-NAME" unsets)
// and returns its output, exit code and peak resident memory.
Launch launch(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    static std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("canopy-screen-" + std::to_string(rd()));
    fs::create_directories(dir);
    const fs::path out = dir / "output.txt";
    std::vector<std::string> argv = {CANOPY_DASH, "--data-dir", (dir / "data").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        bool dropped = false;
        for (const std::string& change : env) {
            const std::string name = change[0] == '-' ? change.substr(1) : change.substr(0, change.find('='));
            if (v.rfind(name + "=", 0) == 0) dropped = true;
        }
        if (!dropped) envp.push_back(v);
    }
    for (const std::string& change : env)
        if (change[0] != '-') envp.push_back(change);
    std::vector<char*> a, e;
    for (auto& s : argv) a.push_back(s.data());
    for (auto& s : envp) e.push_back(s.data());
    a.push_back(nullptr);
    e.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    Launch r;
    pid_t pid = 0;
    if (posix_spawn(&pid, a[0], &fa, nullptr, a.data(), e.data()) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            r.peakKiB = usage.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&fa);
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    r.output = text.str();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

int lines(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }
} // namespace

// A window without a display would run on unseen: it says so in one line and stops with code 3.
TEST(ScreenScenario, NoDisplayIsOneLineAndCodeThree) {
    const Launch r = launch({"--seconds", "2"}, {"-DISPLAY", "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER"});
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
    EXPECT_LE(lines(r.output), 2) << r.output; // the start line and that one
}

// Memory stays flat however long a headless run is: the frames before a late screenshot are not
// drawn, and the frames the benchmark draws offscreen are each finished before the next.
TEST(ScreenScenario, HeadlessMemoryStaysFlatWhateverTheLength) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's quarantine holds freed memory back: peaks say nothing here";
#endif
    const fs::path shot = fs::temp_directory_path() / ("canopy-late-shot-" + std::to_string(getpid()) + ".png");
    const std::vector<std::string> threads = {"LP_NUM_THREADS=2"};
    const Launch shortShot = launch({"--headless", "--seconds", "2.05", "--screenshot", shot.string(), "--at", "2"}, threads);
    const Launch lateShot = launch({"--headless", "--seconds", "30.05", "--screenshot", shot.string(), "--at", "30"}, threads);
    ASSERT_EQ(lateShot.exitCode, 0) << lateShot.output;
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_LT(lateShot.peakKiB - shortShot.peakKiB, 32 * 1024) << shortShot.peakKiB << " KiB then " << lateShot.peakKiB;

    const Launch few = launch({"--headless", "--bench-frames", "30"}, threads);
    const Launch many = launch({"--headless", "--bench-frames", "400"}, threads);
    ASSERT_EQ(many.exitCode, 0) << many.output;
    EXPECT_LT(many.peakKiB - few.peakKiB, 32 * 1024) << few.peakKiB << " KiB then " << many.peakKiB;
    std::error_code ec;
    fs::remove(shot, ec);
}

// The benchmark's last line is the figures, in milliseconds, with the frame rate they give.
TEST(ScreenScenario, BenchFramesPrintsItsFigures) {
    const Launch r = launch({"--headless", "--play", "--bench-frames", "20", "--width", "320", "--height", "480"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string last = r.output.substr(0, r.output.find_last_not_of('\n') + 1);
    last = last.substr(last.find_last_of('\n') + 1);
    double p50 = 0, p95 = 0, p99 = 0, fps = 0;
    int used = 0;
    ASSERT_EQ(std::sscanf(last.c_str(), "p50=%lf p95=%lf p99=%lf fps=%lf%n", &p50, &p95, &p99, &fps, &used), 4) << last;
    EXPECT_EQ(size_t(used), last.size()) << last;
    EXPECT_GT(p50, 0.0);
    EXPECT_LE(p50, p95);
    EXPECT_LE(p95, p99);
    EXPECT_GT(fps, 0.0);
    EXPECT_NE(r.output.find("frames=20 size=320x480"), std::string::npos) << r.output;
}

#include "GameRun.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

// The frame in which the game scene takes over from the loader is not shown: its interface is laid
// out by its start steps one frame later. A screenshot due in that frame shows the next one, with
// the main menu in place.
TEST(ScreenScenario, TheGameSceneIsNotShownBeforeItsInterfaceIsLaidOut) {
    const fs::path shot = fs::temp_directory_path() / ("canopy-early-shot-" + std::to_string(getpid()) + ".png");
    // Frame 0 starts the load, frame 1 (t = 0.033) puts the game scene in place.
    const Launch r = launch({"--headless", "--seconds", "0.1", "--screenshot", shot.string(), "--at", "0.03"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 960);
    // The middle of the Play button (anchored 270 canvas units up from the bottom, 170 tall, at half
    // a pixel a unit): its orange, not the track behind it.
    const unsigned char* p = px + (size_t(960 - 178) * 540 + 150) * 3; // left of the caption
    EXPECT_NEAR(p[0], 0xf2, 12);
    EXPECT_NEAR(p[1], 0xa8, 12);
    EXPECT_NEAR(p[2], 0x1d, 12);
    stbi_image_free(px);
    std::error_code ec;
    fs::remove(shot, ec);
}

// Beside the arrows, W A S D and the back key: Space jumps, P pauses and resumes, and the back key
// answers an open question with No instead of asking it again.
TEST(ScreenScenario, SpaceJumpsPPausesAndEscapeAnswersNo) {
    scenario::Game g;
    scenario::Outcome r = g.play("--play --seconds 11.5 " + scenario::bareTrackContent(), R"(
5.0 key tap Space
6.5 key tap P
7.0 key tap P
8.0 key tap Escape
8.5 button Canvas/PausePanel/MenuButton
9.0 key tap Escape
9.4 key tap Escape
)");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.at(5.3)["jumping"].get<bool>());
    EXPECT_GT(r.at(5.3)["pos"][1].get<double>(), 2.0);
    EXPECT_EQ(r.at(6.6)["state"], "onPauseGame");
    EXPECT_EQ(r.at(7.1)["state"], "OnGameRunning");
    EXPECT_EQ(r.at(8.1)["state"], "onPauseGame");
    EXPECT_EQ(r.at(8.6)["state"], "OnOpeningScene");
    // The question is asked once, at 9.0; a new press 0.4 s later (inside the back key's repeat
    // delay) answers No and the game goes on.
    const auto sounds = r.soundIds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "UIQuestion"), 1);
    int answers = 0; // the dialog's close plays its tap
    for (const auto& e : r.eventsOf("sound")) answers += e["id"] == "UITap" && e["t"].get<double>() > 9.0;
    EXPECT_EQ(answers, 1);
    EXPECT_NEAR(r.frames.back()["t"].get<double>(), 11.5, 1e-6);
    EXPECT_EQ(r.frames.back()["state"], "OnOpeningScene");
}
