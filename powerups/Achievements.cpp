#include "powerups/Achievements.h"

#include <charconv>
#include <climits>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/core/Trace.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/store/Store.h"
#include "platform/time/Time.h"
#include "platform/tween/PanelTween.h"
#include "platform/ui/Text.h"
#include "powerups/PowerupController.h"
#include "presentation/AudioController.h"
#include "presentation/RunControl.h"
#include "runner/Controller.h"

namespace canopy {

CANOPY_REGISTER(Achievements, Component) {
    Trace::addFrameFields(&Achievements::traceFields);
    t.field("currentCoins", &Achievements::currentCoins);
    t.field("currentScore", &Achievements::currentScore);
    t.field("totalCoins", &Achievements::totalCoins);
    t.field("totalScore", &Achievements::totalScore);
    t.field("highScore", &Achievements::highScore);
    t.field("minimumHighScore", &Achievements::minimumHighScore);
    t.field("lblMainMenuTotalCoins", &Achievements::lblMainMenuTotalCoins);
    t.field("lblMainMenuTotalScore", &Achievements::lblMainMenuTotalScore);
    t.field("lblMainMenuHighScore", &Achievements::lblMainMenuHighScore);
    t.field("lblHudCoins", &Achievements::lblHudCoins);
    t.field("lblHudScore", &Achievements::lblHudScore);
    t.field("lblScorePanelCollectedCoins", &Achievements::lblScorePanelCollectedCoins);
    t.field("lblScorePanelCollectedScore", &Achievements::lblScorePanelCollectedScore);
    t.field("lblScorePanelTotalCoins", &Achievements::lblScorePanelTotalCoins);
    t.field("lblScorePanelTotalScore", &Achievements::lblScorePanelTotalScore);
    t.field("lblHudHighScoreCountert", &Achievements::lblHudHighScoreCountert);
    t.field("lblHighScorePanelScore", &Achievements::lblHighScorePanelScore);
    t.field("scoresLock", &Achievements::scoresLock);
    t.field("bonusCoins", &Achievements::bonusCoins);
    t.field("pointsCounterDuration", &Achievements::pointsCounterDuration);
    t.field("scoreCounterDuration", &Achievements::scoreCounterDuration);
    t.field("music", &Achievements::music);
    t.field("highScoreHudPanel", &Achievements::highScoreHudPanel);
    t.field("highScoreHudText", &Achievements::highScoreHudText);
    t.field("lblEndScreenScore", &Achievements::lblEndScreenScore);
    t.field("highScoreHudTween", &Achievements::highScoreHudTween);
    t.field("hudScoreUpdateDelay", &Achievements::hudScoreUpdateDelay);
    t.field("gascrr", &Achievements::gascrr);
    t.op("Reset", &Achievements::Reset);
    t.op("increasePoints", &Achievements::increasePoints);
    t.op("increaseScore", &Achievements::increaseScore);
    t.op("saveScores", &Achievements::saveScores);
    t.op("coundDownScore", &Achievements::coundDownScore);
    t.op("startCountDownScore", &Achievements::startCountDownScore);
    t.op("cancelCountScore", &Achievements::cancelCountScore);
    t.op("musicone", &Achievements::musicone);
    t.op("musiczero", &Achievements::musiczero);
    t.op("setHighScoreLabel", &Achievements::setHighScoreLabel);
    t.op("updateHighScorePanelScore", &Achievements::updateHighScorePanelScore);
    t.op("resetScoresAndAchievements", &Achievements::resetScoresAndAchievements);
}

namespace {

// How much of `value` a count-up has moved over after `counter` of its `duration` steps (all of it
// at once when it has no steps).
int countedSoFar(int value, int counter, int duration) {
    // The product is widened to 64 bits before the division so that a large score cannot overflow.
    // Division drops the fraction: 50 over 60 steps gives 5 at step 7 (350 / 60) and exactly 50 at
    // step 60.
    return duration > 0 ? int(static_cast<long long>(value) * counter / duration) : value;
}

// Totals stop at the largest value a stored integer holds instead of wrapping round to negative.
int saturated(long long v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}
int plus(int a, long long b) { return saturated(static_cast<long long>(a) + b); }

// A stored total or high score below zero is no one's progress (a damaged or edited save).
int storedCount(const Store& store, const char* key) {
    const int v = store.getInt(key, 0);
    if (v >= 0) return v;
    logLine("Achievements: the stored ", key, " is ", v, "; it is read as 0");
    return 0;
}

} // namespace

void Achievements::awake() { traced_ = this; }

void Achievements::onDestroy() {
    if (traced_ == this) traced_ = nullptr;
}

void Achievements::connect(const Controller* runner, PowerupController* powerups, RunControl* run) {
    runner_ = runner;
    powerups_ = powerups;
    run_ = run;
}

AudioController* Achievements::soundPlayer() const {
    if (auto* a = getComponent<AudioController>()) return a;
    return run_ ? run_->soundPlayer() : nullptr;
}

bool Achievements::inPlay() const { return run_ && run_->isInGamePlay(); }

void Achievements::traceFields(nlohmann::ordered_json& j) {
    const Achievements* a = traced_;
    if (!a) return;
    j["coins"] = a->currentCoins;
    j["score"] = a->currentScore;
}

void Achievements::show(Text* label, int value) {
    if (!label) return;
    // Sixteen characters hold any 32-bit int (at most 11 with the sign), so the conversion cannot
    // run out of room and its error code is not looked at.
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr; // every step: no printf
    const std::string_view digits(buf, size_t(end - buf));
    if (label->text != digits) label->text.assign(digits);
}

void Achievements::Reset() {
    currentCoins = 0;
    currentScore = 0;
    Store& store = services().store;
    totalCoins = storedCount(store, "totalCoins");
    totalScore = storedCount(store, "totalScore");
    highScore = storedCount(store, "highscore");
    if (highScore <= 0) store.setInt("highscore", minimumHighScore);
    show(lblMainMenuTotalCoins, totalCoins);
    show(lblMainMenuTotalScore, totalScore);
    show(lblMainMenuHighScore, highScore);
    show(lblScorePanelTotalCoins, totalCoins);
    show(lblScorePanelTotalScore, totalScore);
    highScoreOpenPanelTrig = false;
    highScoreRecordedPanelTrig = false;
    banked_ = false;
    // A new run earns its first point after its own first running time, not on what was left over
    // from the run before (a runner that settles by a hair in its first step counts as running).
    hudTimeEplased = 0.f;
}

void Achievements::increasePoints(int point) {
    if (!scoresLock) currentCoins = plus(currentCoins, point);
}

void Achievements::increaseScore(int score) {
    if (!scoresLock) currentScore = plus(currentScore, score);
}

void Achievements::fixedUpdate() {
    // Outside play updateHud must stay quiet, since countScore writes the same score-panel labels.
    if (inPlay()) updateHud();
}

void Achievements::updateHud() {
    const Controller* runner = runner_;
    if (runner && runner->playerIsRunning && hudTimeEplased > hudScoreUpdateDelay) {
        hudTimeEplased = 0.f;
        if (!scoresLock) currentScore = plus(currentScore, 1);
    } else {
        hudTimeEplased += Time::fixedDeltaTime();
    }
    if (!scoresLock) {
        if (currentScore > highScore - 450) {
            if (!highScoreOpenPanelTrig) {
                highScoreOpenPanelTrig = true;
                if (highScoreHudPanel) highScoreHudPanel->setActive(true);
                if (highScoreHudTween) highScoreHudTween->PlayForward();
            }
            if (currentScore < highScore) show(lblHudHighScoreCountert, highScore - currentScore);
        }
        if (!highScoreRecordedPanelTrig && currentScore > highScore) {
            highScoreRecordedPanelTrig = true;
            if (AudioController* a = soundPlayer()) a->playSound("PowerupLetterComplete", false);
            if (run_) run_->highScoreBeaten();
            if (lblHudHighScoreCountert) lblHudHighScoreCountert->text.assign(1, '0'); // (g++ 12 misreads = "0" as an overlap)
            if (highScoreHudTween) highScoreHudTween->PlayReverse();
        }
    }
    show(lblHudCoins, currentCoins);
    show(lblScorePanelCollectedCoins, currentCoins);
    show(lblHudScore, currentScore);
    show(lblScorePanelCollectedScore, currentScore);
}

void Achievements::saveScores() {
    // Coins still owed to the run (an award under way, coins in the magnet's pull) are paid in first:
    // the end screen counts up the run's figures, and they must be the ones stored.
    if (powerups_) powerups_->settleRewards();
    Store& store = services().store;
    const int banked = plus(currentScore, static_cast<long long>(currentCoins) * bonusCoins);
    store.setInt("totalCoins", plus(totalCoins, currentCoins));
    store.setInt("totalScore", plus(totalScore, banked));
    if (highScoreRecordedPanelTrig) store.setInt("highscore", banked);
    banked_ = true;
    bankedScore_ = banked;
    // The end screens show the figures stored from their first frame: the high-score screen the run's
    // score and the best, both with the coin bonus, the villain-cheer screen the run's score.
    setHighScoreLabel();
    updateHighScorePanelScore();
    show(lblEndScreenScore, banked);
    if (Trace::enabled()) Trace::emit({{"event", "bank"},
                 {"coins", store.getInt("totalCoins", 0)},
                 {"score", store.getInt("totalScore", 0)},
                 {"highScore", store.getInt("highscore", 0)}});
}

void Achievements::coundDownScore() {
    // Scheduled before the early returns below, so the count-up comes with or without an advert.
    invoke("startCountDownScore", 3.f);
    if (!gascrr) return;
    // Finding the operation by name keeps this code free of the advertising component's class. The
    // first component that has it is called and the search ends.
    for (const auto& c : gascrr->components())
        if (const OpInfo* op = c->type().findOp("playsss", 0)) {
            op->call(c.get(), {});
            return;
        }
}

void Achievements::startCountDownScore() {
    pointsCounter = scoresCounter = scoreWaitCounter = 0;
    // The starting values are fixed here because countScore works out each figure from them
    // instead of adding step by step, so rounding does not pile up.
    storedScore = currentScore;
    storedtotalCoins = totalCoins;
    storedTotalScore = totalScore;
    // A count still running has to end first, or two tasks would advance the same counters.
    stopTask(scoring);
    scoring = startTask(countScore());
}

// Also the count-up still waiting for its start: a new run begun within the 3 s must not have the
// old run's count-up run over it (it would move the new run's figures and bank them twice).
void Achievements::cancelCountScore() {
    cancelInvoke("startCountDownScore");
    if (scoring) stopTask(scoring);
}

// The flag makes a running countScore end at its next check; it drops after 4 s so that later
// count-ups can run.
void Achievements::musicone() {
    music = 1;
    invoke("musiczero", 4.f);
}

bool Achievements::isHighScoreRecorded() const {
    const int stored = services().store.getInt("highscore", 0);
    if (stored <= 0) return currentScore > minimumHighScore;
    return currentScore > stored;
}

void Achievements::setHighScoreLabel() { show(highScoreHudText, runScore()); }

void Achievements::updateHighScorePanelScore() { show(lblHighScorePanelScore, services().store.getInt("highscore", 0)); }

void Achievements::resetScoresAndAchievements() {
    services().store.setInt("totalCoins", 0);
    services().store.setInt("totalScore", 0);
}

void Achievements::countCue(int& pitchTrigger, int counter, int duration) {
    if (pitchTrigger == 3) {
        if (AudioController* a = soundPlayer())
            a->playSoundPitched("PowerupDefault", 1.f + 0.3f / float(duration) * float(counter));
        pitchTrigger = 0;
    } else {
        ++pitchTrigger;
    }
}

// Every step first looks at `music`: set, the phase is left at once and the task ends without going
// to the main menu.
Task Achievements::countScore() {
    int pitchTrigger = 0;
    AudioController* audio = soundPlayer();
    AudioItem* endingAnimMusic = audio ? audio->getAudoClip("MusicScore") : nullptr;

    while (pointsCounter <= pointsCounterDuration) {
        if (music == 1) co_return;
        const int d = countedSoFar(currentCoins, pointsCounter, pointsCounterDuration);
        currentScore = plus(storedScore, static_cast<long long>(bonusCoins) * d);
        show(lblScorePanelCollectedCoins, currentCoins - d);
        totalCoins = plus(storedtotalCoins, d);
        show(lblScorePanelTotalCoins, totalCoins);
        countCue(pitchTrigger, pointsCounter, pointsCounterDuration);
        ++pointsCounter;
        co_await nextPhysicsStep();
    }
    while (scoreWaitCounter <= 100) {
        if (music == 1) co_return;
        ++scoreWaitCounter;
        co_await nextPhysicsStep();
    }
    while (scoresCounter <= scoreCounterDuration) {
        if (music == 1) co_return;
        const int d = countedSoFar(currentScore, scoresCounter, scoreCounterDuration);
        show(lblScorePanelCollectedScore, currentScore - d);
        totalScore = plus(storedTotalScore, d);
        show(lblScorePanelTotalScore, totalScore);
        countCue(pitchTrigger, scoresCounter, scoreCounterDuration);
        ++scoresCounter;
        co_await nextPhysicsStep();
    }

    scoreWaitCounter = 0;
    const int audioSetting = services().store.getInt("audio", 1);
    if (audioSetting == 0) {
        for (;;) {
            if (music == 1) co_return;
            if (scoreWaitCounter < 500) {
                ++scoreWaitCounter;
                co_await nextPhysicsStep();
            } else {
                break;
            }
        }
    } else if (audioSetting == 1 && endingAnimMusic && endingAnimMusic->audioSource) {
        for (;;) {
            if (music == 1) co_return;
            if (!endingAnimMusic->audioSource->isPlaying()) break;
            co_await nextPhysicsStep();
        }
    } else if (audioSetting != 1) {
        co_return;
    }
    if (run_) run_->goToMainMenu();
}

} // namespace canopy
