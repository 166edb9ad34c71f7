// The score keeper: the count-up in its phases, the high score (none stored, equal is not beaten),
// the lock, the score growing with running time, banking and what a reset of the totals keeps.
#include <gtest/gtest.h>

#include <climits>

#include "game_flow/GameGlobals.h"
#include "platform/core/Scene.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "powerups/Achievements.h"
#include "powerups/PowerupController.h"
#include "runner/Controller.h"
#include "tests/powerups/PowerupScene.h"

using namespace canopy;
using canopy::test::PowerupScene;

namespace {
// The label has to start with a number: std::stoi throws on empty or non-numeric text, which would
// end the test with an exception instead of a failed comparison.
int value(const Text* t) { return std::stoi(t->text); }
} // namespace

// Coins turn into score at 2 a coin while the collected figures count down to 0 and the totals up to
// what banking stored; the three phases take 61, 101 and 81 physics steps whatever the figures.
TEST(Achievements, CountUpRunsItsPhasesAndEndsAtTheBankedTotals) {
    struct Case {
        int coins, score;
    };
    // For 7 coins and a score of 300 the bonus is 14, so the score ends at 314, the stored total
    // at 1000 + 314 = 1314 and the stored coins at 40 + 7 = 47. The case without coins shows that
    // the phases keep their length even with nothing to count.
    for (const Case k : {Case{0, 120}, Case{7, 300}, Case{1234, 98765}}) {
        SCOPED_TRACE(k.coins);
        PowerupScene w;
        Store::get().setInt("totalCoins", 40);
        Store::get().setInt("totalScore", 1000);
        // A high score this large cannot be beaten by the scores used here, so no new record mixes
        // into the count-up.
        Store::get().setInt("highscore", 1 << 30);
        w.a->lblScorePanelCollectedCoins = w.label("collectedCoins");
        w.a->lblScorePanelCollectedScore = w.label("collectedScore");
        w.a->lblScorePanelTotalCoins = w.label("totalCoins");
        w.a->lblScorePanelTotalScore = w.label("totalScore");
        // The totals must be in the store before Reset, which loads them: totalScore is still
        // expected to be 1000 after banking, because saveScores raises the stored figures and
        // leaves the shown ones for the count-up to move.
        w.a->Reset();
        w.setState("onGameOver");
        w.a->currentCoins = k.coins;
        w.a->currentScore = k.score;
        w.a->saveScores();
        w.a->startCountDownScore();

        // The 59 steps here and the one below make 60, yet the coin phase takes 61, so its first
        // step has to fall within startCountDownScore itself. The later figures rest on the same
        // count: 60 + 181 + 1 = 242 of 243 steps.
        w.steps(59);
        if (k.coins > 0) {
            EXPECT_GE(value(w.a->lblScorePanelCollectedCoins), 1) << "d reaches the coins only at the last step";
        }
        w.steps(1);
        EXPECT_EQ(value(w.a->lblScorePanelCollectedCoins), 0);
        EXPECT_EQ(value(w.a->lblScorePanelTotalCoins), Store::get().getInt("totalCoins", 0));
        EXPECT_EQ(w.a->currentScore, k.score + 2 * k.coins);
        EXPECT_EQ(w.a->totalScore, 1000) << "the score phase has not begun";

        w.steps(181); // 101 waits, then 80 of the 81 score steps
        EXPECT_LT(w.a->totalScore, Store::get().getInt("totalScore", 0));
        w.steps(1);
        EXPECT_EQ(value(w.a->lblScorePanelCollectedScore), 0);
        EXPECT_EQ(value(w.a->lblScorePanelTotalScore), Store::get().getInt("totalScore", 0));
        EXPECT_EQ(Store::get().getInt("totalScore", 0), 1000 + k.score + 2 * k.coins);
        EXPECT_EQ(Store::get().getInt("totalCoins", 0), 40 + k.coins);
        // A cue every fourth step, rising within a phase.
        const std::vector<float> p = w.pitches("PowerupDefault");
        // The first phase gives 61 / 4 = 15 cues and the last 81 / 4 = 20, together 35, the same
        // as 142 / 4. The first cue falls on the step with index 3, hence a pitch of 1 + 0.005 * 3
        // = 1.015.
        EXPECT_EQ(p.size(), size_t((61 + 81) / 4));
        EXPECT_FLOAT_EQ(p.front(), 1.f + 0.3f / 60.f * 3.f);
    }
}

// The coin phase of 61 steps at 0.02 s runs from 3 s to about 4.2 s after the call. At 3.4 s
// musicone cuts into it, so the total must have left 0 but may not reach the 10 coins of the run,
// the store having started empty.
TEST(Achievements, CountUpStartsLaterStopsEarlyAndTheAdvertIsAskedAtOnce) {
    PowerupScene w;
    GameObject* adverts = w.scene->createObject("adverts");
    auto* probe = adverts->addComponent<test::AdvertProbe>();
    w.a->gascrr = adverts;
    w.a->lblScorePanelTotalCoins = w.label("totalCoins");
    w.a->Reset();
    w.setState("onGameOver");
    w.a->currentCoins = 10;
    w.a->currentScore = 500;
    w.a->coundDownScore();
    EXPECT_EQ(probe->requests, 1);
    w.seconds(2.9f);
    EXPECT_EQ(w.a->lblScorePanelTotalCoins->text, "0") << "the count-up starts 3 s later";
    w.seconds(0.5f);
    EXPECT_NE(w.a->lblScorePanelTotalCoins->text, "0");
    w.a->musicone();
    w.seconds(0.5f);
    EXPECT_EQ(w.a->music, 1);
    // Read half a second after musicone, when the count-up has already had time to notice the
    // stop; the same value 4 s later proves that it does not resume once music is back at 0.
    const int stoppedAt = w.a->totalCoins;
    w.seconds(4.f);
    EXPECT_EQ(w.a->music, 0) << "cleared 4 s later";
    EXPECT_EQ(w.a->totalCoins, stoppedAt) << "the count-up ended where music stopped it";
    EXPECT_LT(w.a->totalCoins, 10);
}

// Without a stored high score the run's high score is 0 while the minimum is stored; the panel
// opens at once and the first point beats it; banking stores the run's score with the bonus.
TEST(Achievements, NoStoredHighScore) {
    PowerupScene w;
    w.a->minimumHighScore = 250;
    GameObject* panel = w.scene->createObject("panel");
    panel->setActive(false);
    w.a->highScoreHudPanel = panel;
    w.a->lblHudHighScoreCountert = w.label("missing");
    w.a->Reset();
    EXPECT_EQ(w.a->highScore, 0);
    EXPECT_EQ(Store::get().getInt("highscore", -1), 250);
    // With score and high score both 0 the panel opens, but no record is noted, since equal is not
    // beaten. The single point added next makes 1 > 0.
    w.steps(1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(w.a->highScoreRecordedPanelTrig);
    w.a->increaseScore(1);
    w.steps(1);
    EXPECT_TRUE(w.a->highScoreRecordedPanelTrig);
    EXPECT_TRUE(w.globals->isHighScoreRecorded);
    EXPECT_EQ(w.a->lblHudHighScoreCountert->text, "0");
    EXPECT_EQ(w.soundCount("PowerupLetterComplete"), 1);
    w.a->currentScore = 40;
    w.a->currentCoins = 3;
    w.a->saveScores();
    // 40 points and 3 coins at 2 each give 46. It replaces the 250 that Reset stored although it
    // is lower, so the minimum is no floor for what banking writes.
    EXPECT_EQ(Store::get().getInt("highscore", 0), 46);
    // Sounds are collected in a list of their own, so the last entry here is the event that
    // saveScores traced. Running steps in between could put another event behind it.
    const auto& bank = w.events.back();
    EXPECT_EQ(bank.value("event", ""), "bank");
    EXPECT_EQ(bank.value("highScore", 0), 46);
}

TEST(Achievements, EqualToTheHighScoreIsNotBeaten) {
    struct Case {
        int stored, minimum, score;
        bool beaten;
    };
    // A stored value of 0 counts as no high score, and the minimum becomes the limit: 300 does not
    // beat 300, 301 does.
    for (const Case k : {Case{1000, 0, 1000, false}, Case{1000, 0, 1001, true}, Case{0, 300, 300, false},
                         Case{0, 300, 301, true}, Case{-5, 300, 301, true}}) {
        SCOPED_TRACE(k.score);
        PowerupScene w;
        w.a->minimumHighScore = k.minimum;
        Store::get().setInt("highscore", k.stored);
        // The comma expression sets the score just before the query; without the inner parentheses
        // the macro would take it as an extra argument.
        EXPECT_EQ((w.a->currentScore = k.score, w.a->isHighScoreRecorded()), k.beaten);
    }
    // The same limit again, this time noticed by the running frames instead of asked directly. The
    // player stands still, so the score stays at the value set here.
    PowerupScene w;
    Store::get().setInt("highscore", 1000);
    w.a->Reset();
    w.a->currentScore = 1000;
    w.steps(3);
    EXPECT_FALSE(w.a->highScoreRecordedPanelTrig);
    w.a->currentScore = 1001;
    w.steps(1);
    EXPECT_TRUE(w.a->highScoreRecordedPanelTrig);
}

TEST(Achievements, ScoresLockStopsGrowthButNotTheLabelsOrTheCoinAward) {
    PowerupScene w;
    // Low enough that the 20 points offered below would beat it, so a panel that stays closed is
    // due to the lock and not to a score too small.
    Store::get().setInt("highscore", 10);
    GameObject* panel = w.scene->createObject("panel");
    panel->setActive(false);
    w.a->highScoreHudPanel = panel;
    w.a->lblHudCoins = w.label("coins");
    w.a->lblHudScore = w.label("score");
    w.a->Reset();
    w.a->scoresLock = true;
    w.c->arxise = true; // running
    w.a->increasePoints(1);
    w.a->increaseScore(20);
    w.seconds(2.f);
    EXPECT_EQ(w.a->currentCoins, 0);
    EXPECT_EQ(w.a->currentScore, 0);
    EXPECT_FALSE(panel->activeSelf()) << "the high-score panel logic is skipped";
    // The award arrives in 20 payments about 0.06 s apart, 1.2 s in all, which fits into the 1.5 s
    // that follow. It reaches currentCoins although increasePoints was refused.
    w.pc->addCoinsOnGui(500, 0.f);
    w.seconds(1.5f);
    EXPECT_EQ(w.a->currentCoins, 500);
    EXPECT_EQ(w.a->lblHudCoins->text, "500");
    EXPECT_EQ(w.a->lblHudScore->text, "0");
}

// One point per 0.05 s of running plus the step that notices it: one in every four 0.02 s steps.
TEST(Achievements, ScoreGrowsWithRunningTimeOnlyWhileRunningInPlay) {
    // 100 steps at one point in four give 25; the tolerance of 1 covers where in its cycle of four
    // steps the measurement starts.
    PowerupScene w;
    Store::get().setInt("highscore", 1 << 30);
    w.a->Reset();
    w.steps(50);
    EXPECT_EQ(w.a->currentScore, 0) << "standing still";
    w.c->arxise = true;
    w.steps(10);
    const int before = w.a->currentScore;
    w.steps(100);
    EXPECT_NEAR(w.a->currentScore - before, 25, 1);
    w.setState("onPauseGame");
    const int paused = w.a->currentScore;
    w.steps(100);
    EXPECT_EQ(w.a->currentScore, paused);
}

TEST(Achievements, ResettingTheTotalsKeepsTheHighScore) {
    PowerupScene w;
    Store::get().setInt("totalCoins", 70);
    Store::get().setInt("totalScore", 9000);
    Store::get().setInt("highscore", 4000);
    w.a->resetScoresAndAchievements();
    // The default of -1 tells a stored 0 from a key that was removed.
    EXPECT_EQ(Store::get().getInt("totalCoins", -1), 0);
    EXPECT_EQ(Store::get().getInt("totalScore", -1), 0);
    EXPECT_EQ(Store::get().getInt("highscore", -1), 4000);
    w.a->Reset();
    EXPECT_EQ(w.a->highScore, 4000);
}

// Totals near the 32-bit limit stop at it, in the store and in the count-up, instead of wrapping to
// a negative figure; a negative stored total or high score is no one's progress and reads as 0.
TEST(Achievements, TotalsSaturateAndNegativeStoredFiguresReadAsZero) {
    {
        PowerupScene w;
        Store::get().setInt("totalCoins", 2147483600);
        Store::get().setInt("totalScore", 2147483000);
        Store::get().setInt("highscore", 1 << 30);
        w.a->lblScorePanelTotalCoins = w.label("totalCoins");
        w.a->lblScorePanelTotalScore = w.label("totalScore");
        w.a->Reset();
        w.setState("onGameOver");
        w.a->currentCoins = 500;
        w.a->currentScore = 2147483000;
        w.a->saveScores();
        EXPECT_EQ(Store::get().getInt("totalCoins", 0), INT_MAX);
        EXPECT_EQ(Store::get().getInt("totalScore", 0), INT_MAX);
        w.a->startCountDownScore();
        w.steps(61 + 101 + 81 + 5);
        EXPECT_EQ(value(w.a->lblScorePanelTotalCoins), INT_MAX);
        EXPECT_EQ(value(w.a->lblScorePanelTotalScore), INT_MAX);
        EXPECT_EQ(w.a->currentScore, INT_MAX);
    }
    {
        PowerupScene w;
        Store::get().setInt("totalCoins", INT_MIN);
        Store::get().setInt("totalScore", -5);
        Store::get().setInt("highscore", -1);
        w.a->Reset();
        EXPECT_EQ(w.a->totalCoins, 0);
        EXPECT_EQ(w.a->totalScore, 0);
        EXPECT_EQ(w.a->highScore, 0);
        w.setState("onGameOver");
        w.a->currentCoins = 3;
        w.a->currentScore = 10;
        w.a->saveScores();
        EXPECT_EQ(Store::get().getInt("totalCoins", -1), 3);
        EXPECT_EQ(Store::get().getInt("totalScore", -1), 16);
    }
}

// The end screens show what was stored from the moment the run is banked: the run's score with its
// coin bonus (which is what the best stores) next to the best, before and after the count-up.
TEST(Achievements, TheEndScreensShowTheStoredFiguresFromTheBanking) {
    PowerupScene w;
    Store::get().setInt("highscore", 1000);
    w.a->highScoreHudText = w.label("runScore");
    w.a->lblHighScorePanelScore = w.label("best");
    w.a->lblEndScreenScore = w.label("endScore");
    w.a->Reset();
    w.setState("OnGameRunning");
    w.a->currentScore = 1100;
    w.steps(1); // the high score is beaten
    ASSERT_TRUE(w.a->highScoreRecordedPanelTrig);
    w.a->currentCoins = 40;
    const int run = w.a->currentScore + 2 * 40;
    w.setState("onGameOver");
    w.a->saveScores();
    EXPECT_EQ(value(w.a->lblHighScorePanelScore), run);
    EXPECT_EQ(value(w.a->highScoreHudText), run);
    EXPECT_EQ(value(w.a->lblEndScreenScore), run);
    w.a->coundDownScore();
    w.seconds(1.2f);
    w.a->setHighScoreLabel(); // the high-score state's list, 1.2 s after the end
    w.a->updateHighScorePanelScore();
    EXPECT_EQ(value(w.a->highScoreHudText), run);
    w.seconds(8.f); // the count-up has run
    w.a->setHighScoreLabel();
    EXPECT_EQ(value(w.a->highScoreHudText), run);
    EXPECT_EQ(value(w.a->lblEndScreenScore), run);
}
