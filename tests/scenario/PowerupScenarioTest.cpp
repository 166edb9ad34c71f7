// A seeded run of the real game over a course of power-ups: coins, the vacuum pulling a lane of coins
// in, a letter, a fruit, both bombs and the sky bonus, then the run ended and banked; a second launch
// on the same saves banks on top of what the first one stored.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameRun.h"

using scenario::Game;
using scenario::Outcome;

namespace {

const std::string kPowerupCourse = std::string("--course ") + CANOPY_SOURCE_DIR +
                            "/tests/scenario/powerup-course.json " + scenario::bareTrackContent();

int count(const Outcome& r, const std::string& kind, const std::string& field, const std::string& value) {
    const auto ev = r.eventsOf(kind);
    return int(std::count_if(ev.begin(), ev.end(), [&](const nlohmann::json& e) { return e[field] == value; }));
}

double timeOf(const Outcome& r, const std::string& kind, bool on) {
    for (const auto& e : r.eventsOf("powerup"))
        if (e["kind"] == kind && e["on"] == on) return e["t"].get<double>();
    return -1.0;
}

} // namespace

TEST(PowerupScenario, PicksUpEveryKindBanksAndTheSavesKeepTheTotals) {
    Game g;
    // Pause after the sky bonus and end the run from the pause screen; the count-up then runs out.
    const std::string end = "@2200 key tap Escape\n@2230 button Canvas/PausePanel/EndRunButton\n";
    Outcome r = g.play("--play --seconds 48 " + kPowerupCourse, end);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    for (const char* type : {"PowerupBomb", "PowerupVacuum", "PickableLetter", "PickableFruit", "PowerupBomb1"})
        EXPECT_EQ(count(r, "pickup", "type", type), 1) << type;
    EXPECT_GE(count(r, "pickup", "type", "PointsSingle"), 12 + 20) << "the left lane's line by the magnet, sky coins";

    const double vacuumOn = timeOf(r, "Vacuum", true), vacuumOff = timeOf(r, "Vacuum", false);
    ASSERT_GT(vacuumOn, 0.0);
    EXPECT_NEAR(vacuumOff - vacuumOn, 10.05, 0.1) << "ten seconds of magnet";

    const double skyOn = timeOf(r, "Bomb1", true), skyOff = timeOf(r, "Bomb1", false);
    ASSERT_GT(skyOn, 0.0);
    EXPECT_NEAR(skyOff - skyOn, 11.0, 0.1) << "the countdown from the default 10";
    EXPECT_NEAR(r.at(skyOn + 5.0)["pos"][1].get<double>(), 1000.0, 1.0) << "on the platform";
    const auto& back = r.at(skyOff + 0.1);
    EXPECT_LT(back["pos"][1].get<double>(), 1.0);
    EXPECT_NEAR(back["pos"][2].get<double>(), r.at(skyOn - 0.05)["pos"][2].get<double>(), 2.0) << "where it left";
    EXPECT_NEAR(r.at(skyOff + 3.5)["pos"][2].get<double>(), back["pos"][2].get<double>(), 0.01)
        << "standing through the start countdown";
    EXPECT_GT(r.at(skyOff + 6.0)["pos"][2].get<double>(), back["pos"][2].get<double>() + 20.0) << "then running";

    const auto banks = r.eventsOf("bank");
    ASSERT_EQ(banks.size(), 1u);
    const double bankedAt = banks[0]["t"].get<double>();
    const auto& atBank = r.at(bankedAt - 0.02);
    const int coins = atBank["coins"], score = atBank["score"];
    EXPECT_EQ(banks[0]["coins"], coins);
    EXPECT_EQ(banks[0]["score"], score + 2 * coins);
    EXPECT_EQ(r.frames.back()["coins"], coins) << "the count-up keeps the run's coins";
    EXPECT_EQ(r.frames.back()["score"], score + 2 * coins) << "and has added the bonus to the score";

    // A new launch on the same saves: a short run, ended at once, banks on top of the first.
    Outcome again = g.play("--play --seconds 6 " + kPowerupCourse, "@120 key tap Escape\n@150 button Canvas/PausePanel/EndRunButton\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const auto second = again.eventsOf("bank");
    ASSERT_EQ(second.size(), 1u);
    const int secondScore = again.at(second[0]["t"].get<double>() - 0.02)["score"];
    EXPECT_EQ(second[0]["coins"], coins);
    EXPECT_EQ(second[0]["score"], score + 2 * coins + secondScore);
    EXPECT_EQ(second[0]["highScore"], banks[0]["highScore"]);
}

// The sky phase ends with the one-hit shield on whichever character the run started with: the crate
// met head-on after the return is absorbed and the run goes on.
TEST(PowerupScenario, TheShieldOfTheSkyPhaseTakesTheNextHit) {
    Game g;
    g.markTutorialDone();
    Outcome r = g.play(std::string("--play --seconds 32 --course ") + CANOPY_SOURCE_DIR +
                       "/tests/scenario/shield-course.json " + scenario::bareTrackContent());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const double skyOff = timeOf(r, "Bomb1", false);
    ASSERT_GT(skyOff, 0.0) << r.output;
    const auto hits = r.eventsOf("hit");
    ASSERT_FALSE(hits.empty()) << "the crate is met after the return";
    EXPECT_EQ(hits[0]["name"], "crate");
    EXPECT_GT(hits[0]["t"].get<double>(), skyOff);
    EXPECT_EQ(hits[0]["result"], "absorbed");
    EXPECT_FALSE(r.frames.back()["gameOver"].get<bool>()) << "still running";
}

// Up on the platform the runner changes lane; back on the track it stands in the lane it picked the
// bomb up in (beside the tunnel's wall), and the run goes on with no contact.
TEST(PowerupScenario, TheSkyReturnIsInTheLaneOfThePickup) {
    Game g;
    g.markTutorialDone();
    // Into the right lane for the bomb, then over to the middle and the left on the platform.
    Outcome r = g.play(std::string("--play --seconds 26 --course ") + CANOPY_SOURCE_DIR +
                           "/tests/scenario/sky-return-course.json " + scenario::bareTrackContent(),
                       "5.0 swipe right\n10.0 swipe left\n11.0 swipe left\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const double skyOn = timeOf(r, "Bomb1", true), skyOff = timeOf(r, "Bomb1", false);
    ASSERT_GT(skyOn, 0.0) << r.output;
    ASSERT_GT(skyOff, skyOn);
    EXPECT_EQ(r.at(skyOff - 0.5)["lane"], -1) << "the left lane up there";
    for (const double dt : {0.05, 1.0, 3.5}) {
        const auto& f = r.at(skyOff + dt);
        EXPECT_EQ(f["lane"], 1) << dt;
        EXPECT_NEAR(f["pos"][0].get<double>(), 6.0, 0.01) << dt;
    }
    EXPECT_TRUE(r.eventsOf("hit").empty()) << r.eventsOf("hit").front().dump();
    EXPECT_GT(r.frames.back()["pos"][2].get<double>(), r.at(skyOff)["pos"][2].get<double>() + 40.0) << "running on";
}
