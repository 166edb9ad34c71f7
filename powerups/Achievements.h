#pragma once
// The score keeper: the run's coins and score, the banked totals and the high score, and the labels
// that show them (HUD, main menu, score panel, high-score screen).
//
// In play, every physics step adds a point for each `hudScoreUpdateDelay` of running time (plus the
// step that notices it), raises the high-score-ahead panel once the run is within 450 of the high
// score and marks the high score beaten when it is passed. At the end of a run the game-over list
// banks the run (`saveScores`) and then starts the count-up (`coundDownScore`): 3 s later the
// collected coins turn into score on the score panel while the totals climb to what was banked, one
// physics step at a time; a new run cancels it, also while it still waits for its start. Banking
// first settles the coins still owed to the run (PowerupController::settleRewards). `scoresLock`
// stops coins and score from growing (the tutorial clears it).
//
// Persisted keys: "totalCoins", "totalScore", "highscore" (read at every reset; the high score is
// seeded with `minimumHighScore` when none is stored) and "audio" (how the count-up ends).
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"

namespace canopy {

class AudioController;
class Controller;
class PanelTween;
class PowerupController;
class RunControl;
class Text;

class Achievements : public Component {
    CANOPY_COMPONENT(Achievements)
public:

    int currentCoins = 0;
    int currentScore = 0;
    int totalCoins = 0;
    int totalScore = 0;
    int highScore = 0;
    int minimumHighScore = 0;
    Text* lblMainMenuTotalCoins = nullptr;
    Text* lblMainMenuTotalScore = nullptr;
    Text* lblMainMenuHighScore = nullptr;
    Text* lblHudCoins = nullptr;
    Text* lblHudScore = nullptr;
    Text* lblScorePanelCollectedCoins = nullptr;
    Text* lblScorePanelCollectedScore = nullptr;
    Text* lblScorePanelTotalCoins = nullptr;
    Text* lblScorePanelTotalScore = nullptr;
    Text* lblHudHighScoreCountert = nullptr;
    Text* lblHighScorePanelScore = nullptr;
    bool scoresLock = false;
    int bonusCoins = 2;
    int pointsCounterDuration = 60;
    int scoreCounterDuration = 80;
    int pointsCounter = 0;
    int scoresCounter = 0;
    int scoreWaitCounter = 0;
    int storedScore = 0;
    int storedtotalCoins = 0;
    int storedTotalScore = 0;
    TaskHandle scoring;
    int music = 0;
    GameObject* highScoreHudPanel = nullptr;
    Text* highScoreHudText = nullptr;
    // The run's score (as banked, with the coin bonus) on the villain-cheer screen.
    Text* lblEndScreenScore = nullptr;
    PanelTween* highScoreHudTween = nullptr;
    float hudTimeEplased = 0.f;
    float hudScoreUpdateDelay = 0.05f;
    bool highScoreOpenPanelTrig = false;
    bool highScoreRecordedPanelTrig = false;
    // The advertising component's object: the count-up's start asks it for the between-runs advert
    // through its operation "playsss" (none set: no advert).
    GameObject* gascrr = nullptr;

    void awake() override;
    void start() override { Reset(); }
    void fixedUpdate() override;
    void onDestroy() override;
    // The peers the run controller hands over when it is created (nulls when it goes): the runner
    // (is it running), the power-up manager (rewards still owed) and the run controller itself.
    void connect(const Controller* runner, PowerupController* powerups, RunControl* run);

    void Reset();
    void increasePoints(int point);
    void increaseScore(int score);
    void saveScores();
    void coundDownScore();
    void startCountDownScore();
    void cancelCountScore();
    void musicone();
    void musiczero() { music = 0; }
    bool isHighScoreRecorded() const;
    void setHighScoreLabel();
    void updateHighScorePanelScore();
    void resetScoresAndAchievements();
    void updateHud();
    // Coins paid by a reward (letters, fruits): counted whatever `scoresLock` says.
    void addRewardCoins(int coins) { currentCoins += coins; }

    // The run's score as banked (with the coin bonus); the run's score so far until it is banked.
    int runScore() const { return banked_ ? bankedScore_ : currentScore; }

    // The frame line's "coins" and "score".
    static void traceFields(nlohmann::ordered_json& frame);

private:
    AudioController* soundPlayer() const;
    bool inPlay() const;
    // The trace's frame fields are a plain function registered with the type: they read the score
    // keeper of the live scene through this, which nothing else uses.
    static inline const Achievements* traced_ = nullptr;
    const Controller* runner_ = nullptr;
    PowerupController* powerups_ = nullptr;
    RunControl* run_ = nullptr;
    bool banked_ = false;
    int bankedScore_ = 0;
    Task countScore();
    void countCue(int& pitchTrigger, int counter, int duration);
    // Written only when the figure changed, so an unchanged label is not rebuilt.
    static void show(Text* label, int value);
};

} // namespace canopy
