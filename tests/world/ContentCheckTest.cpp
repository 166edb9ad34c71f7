// The content check on a damaged copy of the game's content: each kind of damage gives its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "WorldScene.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "world/ContentCheck.h"

namespace fs = std::filesystem;

namespace canopy::test {
namespace {

// Gives a test its own copy of the content in the temp directory, to be damaged without touching
// the source tree. The process id in the name keeps test processes running side by side apart.
struct DamagedContent : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("canopy-content-" + std::to_string(::getpid()));
        // A run that ended before TearDown may have left a directory under the same process id;
        // its damaged files must not mix with the fresh copy.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(CANOPY_SOURCE_DIR "/content", dir / "content", fs::copy_options::recursive);
        Log::setEchoToStderr(false);
    }
    void TearDown() override {
        // The echo setting is shared by the whole process, so it has to be turned back on for the
        // tests that follow.
        Log::setEchoToStderr(true);
        fs::remove_all(dir);
    }
    nlohmann::json read(const std::string& rel) {
        std::ifstream f(dir / "content/templates" / rel);
        // A missing or malformed template makes parse() throw, which fails the test.
        return nlohmann::json::parse(f);
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the check reads it.
    void write(const std::string& rel, const nlohmann::json& j) { std::ofstream(dir / "content/templates" / rel) << j.dump(1); }
    // Matches a part of a line, so an expectation may leave out the file name or the end of a
    // message.
    static bool has(const std::vector<std::string>& lines, const std::string& part) {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(DamagedContent, TheGamesContentIsCleanAndEachDamageIsReported) {
    WorldScene w; // registers the types
    EXPECT_TRUE(checkContent((dir / "content").string()).empty());

    auto coin = read("objects/Coin.json");
    coin["object"]["children"].erase(0); // no "coinMesh"
    write("objects/Coin.json", coin);

    auto rest = read("pieces/Rest Coins.json");
    rest["object"]["components"][0].erase("zSize"); // a piece without a length
    write("pieces/Rest Coins.json", rest);

    auto fence = read("pieces/Easy Fence.json");
    fence["object"]["components"][0]["spawnStartPos"] = 900; // after its end, 800
    fence["object"]["children"].back()["children"].push_back(
        {{"name", "parrot"}, {"components", {{{"type", "TrackObject"}, {"placeHolder", true}, {"objectType", 14}}}}});
    write("pieces/Easy Fence.json", fence);

    // A wall across the road, too high to jump: no way through, from any lane.
    auto bales = read("pieces/Easy Bales.json");
    bales["object"]["children"].push_back({{"name", "wall"}, {"tag", "obstacle"}, {"position", {0, 7, 50}},
                                           {"components", {{{"type", "BoxCollider"}, {"size", {20, 14, 1}}}}}});
    write("pieces/Easy Bales.json", bales);

    Engine::get().reset(); // forget the templates read by the first check
    const auto lines = checkContent((dir / "content").string());
    EXPECT_TRUE(has(lines, "objects/Coin.json: Coin: no child \"coinMesh\"")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(has(lines, "pieces/Rest Coins.json: Rest Coins: zSize must be positive (is 0.0)"));
    EXPECT_TRUE(has(lines, "pieces/Easy Fence.json: Easy Fence: the range 900.0 to 800.0 is empty"));
    EXPECT_TRUE(has(lines, "Easy Fence/trackObjects/parrot: no object template with copies for its type StaticParwet"));
    EXPECT_TRUE(has(lines, "pieces/Easy Bales.json: Easy Bales: no way through at speed 38.0 from the left, middle, right lane: every way is blocked by z 49."));
    EXPECT_TRUE(has(lines, "Easy Bales: no way through at speed 65.0"));
    EXPECT_EQ(lines.size(), 6u) << ::testing::PrintToString(lines);
}

// A shop character becomes the runner's model at every reset: one without the shield (or any other
// path the game looks up there) would quietly lose that effect in play.
TEST_F(DamagedContent, ACharacterWithoutAPathTheGameLooksUpIsReported) {
    WorldScene w;
    auto zed = read("characters/CharZed.json");
    auto& hips = zed["object"]["children"][0];
    ASSERT_EQ(hips["name"], "mixamorig:Hips");
    for (auto& spine : hips["children"])
        if (spine["name"] == "mixamorig:Spine")
            for (auto& car : spine["children"])
                if (car["name"] == "Car") car["children"].clear(); // shield, spiral and sprays gone
    write("characters/CharZed.json", zed);

    const auto lines = checkContent((dir / "content").string());
    EXPECT_TRUE(has(lines, "templates/characters/CharZed.json: CharZed: no child \"mixamorig:Hips/mixamorig:Spine/Car/spiral2\" (the shield the sky phase grants)"))
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(has(lines, "CharZed: no child \"mixamorig:Hips/mixamorig:Spine/Car/spiral\""));
    EXPECT_TRUE(has(lines, "CharZed: no child \"mixamorig:Hips/mixamorig:Spine/Car/sprays\""));
    EXPECT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
}

} // namespace
} // namespace canopy::test

namespace canopy::test {
namespace {

// The sky bonus brings the runner back to the place of its bomb, in that lane: a power-up spot whose
// lane is blocked within the first second of running is reported (the Twin Tunnel's, put back where
// it once stood, 70 before a barrier).
TEST_F(DamagedContent, APowerupSpotWithoutRoomForTheSkyReturnIsReported) {
    WorldScene w;
    auto piece = read("pieces/Twin Tunnel.json");
    bool moved = false;
    for (auto& c : piece["object"]["children"])
        if (c["name"] == "trackObjects")
            for (auto& ph : c["children"])
                if (ph["name"] == "powerups 1") ph["position"][2] = 60.0, moved = true;
    ASSERT_TRUE(moved);
    write("pieces/Twin Tunnel.json", piece);
    const auto lines = checkContent((dir / "content").string());
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_TRUE(has(lines, "pieces/Twin Tunnel.json: Twin Tunnel/trackObjects/powerups 1: may hold the sky bomb"));
    EXPECT_TRUE(has(lines, "its lane is blocked 69.5 ahead (80.0 must be clear)"));
}

} // namespace
} // namespace canopy::test
