// What a run banks, seen from outside: the same run banks the same however soon the next one starts,
// and what the end screens show is what the store keeps.
#include <gtest/gtest.h>

#include "GameRun.h"

using scenario::Game;
using scenario::Outcome;

namespace {
const std::string kCourse =
    std::string("--course ") + CANOPY_SOURCE_DIR + "/tests/scenario/contact-course.json " + scenario::bareTrackContent();
} // namespace

// Two runs into the crate in the middle lane; the second is started from the end screen 1.75 s after
// the first death (its count-up still waiting for its start) or 5.25 s after it (count-up under way).
// Both second runs are the same run and bank the same totals, with no count-up cue over them. A
// restart 2.8 s after the death falls on another phase of the physics steps: in none of them does the
// new run earn a point before its runner has run.
TEST(BankingScenario, AQuickPlayAgainBanksTheSameAsASlowOne) {
    nlohmann::json banked[3];
    int cuesInSecondRun[3] = {0, 0, 0};
    const double after[3] = {1.75, 5.25, 2.8};
    // When the first run dies, on a fresh installation like each of the games below.
    Game probe;
    probe.markTutorialDone();
    const Outcome first = probe.play("--play --seconds 10 " + kCourse);
    ASSERT_EQ(first.eventsOf("bank").size(), 1u) << first.output;
    const double died = first.eventsOf("bank")[0]["t"].get<double>();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(after[k]);
        Game g;
        g.markTutorialDone();
        const double again = died + after[k];
        const std::string script = std::to_string(again) + " button Canvas/VillainCheerPanel/PlayAgainButton\n";
        const Outcome r = g.play("--play --seconds " + std::to_string(again + 11.0) + " " + kCourse, script);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto banks = r.eventsOf("bank");
        ASSERT_EQ(banks.size(), 2u) << r.output;
        banked[k] = banks[1];
        double restarted = 0.0;
        for (const auto& e : r.eventsOf("state"))
            if (e["t"].get<double>() > again - 0.1 && e["name"] == "OnGameRunning") {
                restarted = e["t"].get<double>();
                break;
            }
        ASSERT_GT(restarted, 0.0);
        EXPECT_EQ(r.at(restarted + 3.5)["score"], 0) << "no point while the runner stands in the countdown";
        for (const auto& e : r.eventsOf("sound"))
            if (e["id"] == "PowerupDefault" && e["t"].get<double>() > restarted && e["t"].get<double>() < banks[1]["t"].get<double>())
                ++cuesInSecondRun[k];
    }
    EXPECT_EQ(banked[0]["score"], banked[1]["score"]);
    EXPECT_EQ(banked[0]["coins"], banked[1]["coins"]);
    EXPECT_EQ(cuesInSecondRun[0], 0) << "the old run's count-up sounds over the new run";
    EXPECT_EQ(cuesInSecondRun[1], 0);
    EXPECT_EQ(cuesInSecondRun[2], 0);
}
