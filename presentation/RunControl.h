#pragma once
// What the game's lower layers (presentation, world, runner, power-ups, menus) may ask of the run
// controller, which sits in the game flow above them all. The run controller implements this and
// hands itself to its peers when it is created (docs/architecture.md). It also registers itself as
// current() for what no peer creates (the world's pooled fighters) and for the chase and the bot;
// until then, and after it is gone, current() is null and the callers skip the step, as they do for
// any missing component.
#include <string>
#include <string_view>

namespace canopy {

class AudioController;
class GameObject;
class RunnerView;

// The game-state names that code compares with; every other state is named by the scene alone.
namespace GameStateName {
inline constexpr std::string_view openingScene = "OnOpeningScene"; // the main menu
inline constexpr std::string_view gameRunning = "OnGameRunning";   // a run in play
inline constexpr std::string_view pauseGame = "onPauseGame";       // the pause screen
inline constexpr std::string_view gameOver = "onGameOver";         // the run has ended
} // namespace GameStateName

class RunControl {
public:
    static RunControl* current() { return current_; }

    // True only while a run is in play (the game state "OnGameRunning").
    virtual bool isInGamePlay() const = 0;
    // The name of the current game state; empty until the first state has run.
    virtual const std::string& gameStateName() const = 0;
    // The sound player of the game scene, or null.
    virtual AudioController* soundPlayer() const = 0;
    // The panel that holds the message board (the tutorial shows it), or null.
    virtual GameObject* messageBox() const { return nullptr; }
    // The runner as the presentation services see it, or null.
    virtual const RunnerView* runnerView() const = 0;

    // What the runner's contacts and character set-up need of the layers above it:
    // the character model that is shown (the run controller's `playerController`),
    virtual GameObject* characterModel() const = 0;
    virtual void setCharacterModel(GameObject* model) = 0;
    // a copy of the model of the character selected in the shop, for setCharacter to consume (none
    // without a shop or a selection),
    virtual GameObject* selectedCharacterCopy() = 0;
    // the score keeper's reset of a run's coins and score, and points added unless scores are locked,
    virtual void resetScore() = 0;
    virtual void addScore(int points) = 0;
    // and, after a crash in the tutorial, its panel and hand hidden and the retry message shown.
    virtual void tutorialCrashed() = 0;
    // The score keeper's: the run has beaten the high score (the end of the run shows the high-score
    // screen), and the end-of-run count-up is over.
    virtual void highScoreBeaten() {}
    virtual void goToMainMenu() {}
    // The end of the sky bonus: the runner back where it was when the bonus began.
    virtual void katebasma() {}

protected:
    ~RunControl() = default;
    static void setCurrent(RunControl* c) { current_ = c; }
    static void clearCurrent(RunControl* c) {
        if (current_ == c) current_ = nullptr;
    }

private:
    static inline RunControl* current_ = nullptr;
};

} // namespace canopy
