// The endless track over a few minutes of real play: laid ahead, recycled behind, with a bounded
// number of live objects. The run uses a copy of the game's content whose obstacles the runner passes
// through (their colliders turned into triggers, and untagged so the runner does not react to them), so
// that it runs on without steering.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>
#include <unistd.h>

#include "GameRun.h"

namespace fs = std::filesystem;
using scenario::Game;
using scenario::Outcome;

namespace {

void passThrough(nlohmann::json& o) {
    if (o.value("tag", "") == "obstacle") o["tag"] = "Untagged";
    if (o.contains("components"))
        for (auto& c : o["components"]) {
            const std::string type = c.value("type", "");
            if ((type == "BoxCollider" || type == "SphereCollider" || type == "CapsuleCollider") && o.value("tag", "") != "ground")
                c["isTrigger"] = true;
        }
    if (o.contains("children"))
        for (auto& ch : o["children"]) passThrough(ch);
}

fs::path openContent() {
    const fs::path dir = fs::temp_directory_path() / ("canopy-open-content-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(CANOPY_SOURCE_DIR "/content", dir / "content", fs::copy_options::recursive);
    for (auto& f : fs::recursive_directory_iterator(dir / "content/templates/objects")) {
        if (f.path().extension() != ".json") continue;
        nlohmann::json j;
        std::ifstream(f.path()) >> j;
        passThrough(j["object"]);
        std::ofstream(f.path()) << j.dump(1);
    }
    return dir;
}

TEST(TrackScenario, ThreeMinutesLayAndRecyclePiecesWithBoundedLiveObjects) {
    const fs::path dir = openContent();
    Game g;
    Outcome r = g.play("--play --seconds 180 --content '" + (dir / "content").string() + "'");
    fs::remove_all(dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    const auto laid = r.eventsOf("piece");
    const auto recycled = r.eventsOf("recycle");
    ASSERT_GT(laid.size(), 25u); // the pieces from 2,000 on are 190 to 300 long
    EXPECT_EQ(laid.front()["id"], "Tutorial"); // a fresh installation
    EXPECT_GT(recycled.size(), laid.size() - 10);
    // End to end: every piece starts where the one before it ended, so starts only grow.
    for (size_t i = 1; i < laid.size(); ++i) EXPECT_GT(laid[i]["z"].get<double>(), laid[i - 1]["z"].get<double>());

    // Laid 300 ahead at every frame of the run, but for the sky bonus, which pauses the laying (the
    // runner meets the second bomb in its lane now and then); the live objects stay bounded (no leak).
    std::vector<std::pair<double, double>> sky; // game time from the pickup to a step after the return
    for (const auto& e : r.eventsOf("powerup"))
        if (e.value("kind", "") == "Bomb1") {
            if (e.value("on", false)) sky.push_back({e["t"].get<double>(), 1e9});
            else if (!sky.empty()) sky.back().second = e["t"].get<double>() + 0.05;
        }
    const auto inSky = [&](double t) {
        for (const auto& [from, to] : sky)
            if (from <= t && t <= to) return true;
        return false;
    };
    double farthest = 0.0;
    int liveMiddle = 0, liveLate = 0;
    for (auto& f : r.frames) {
        const double t = f["t"].get<double>(), z = f["pos"][2].get<double>();
        farthest = std::max(farthest, z);
        if (t > 0.05 && !inSky(t)) {
            ASSERT_GE(f["trackZ"].get<double>(), z + 300.0) << "t " << t;
        }
        if (t > 60 && t <= 120) liveMiddle = std::max(liveMiddle, f["live"].get<int>());
        if (t > 120) liveLate = std::max(liveLate, f["live"].get<int>());
    }
    EXPECT_GT(farthest, 6000.0);
    EXPECT_LT(liveLate, 3000);
    EXPECT_LE(liveLate, liveMiddle + 400);
    // Coins were picked on the way.
    const auto sounds = r.soundIds();
    EXPECT_GT(std::count(sounds.begin(), sounds.end(), "PowerupCoin"), 50);
}

} // namespace
