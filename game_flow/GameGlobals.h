#pragma once
// The run controller: the hub of the game scene. It finds the other main components when it is
// created, keeps the name of the current game state and answers the in-play question, handles the back
// key, and offers the operations the game states' callback lists call to move a run along.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "menus/DialogTypes.h"
#include "platform/core/Component.h"
#include "presentation/RunControl.h"

namespace canopy {

class Controller;
class CameraController;
class Camera;
class TrackGenerator;
class Achievements;
class PowerupController;
class AudioController;
class TouchController;
class GameState;
class PanelTween;

class GameGlobals : public Component, public RunControl {
    CANOPY_COMPONENT(GameGlobals)
public:
    static inline GameGlobals* instance = nullptr;
    static GameGlobals* Instance() { return instance; }

    GameObject* player = nullptr;
    GameObject* playerController = nullptr;
    Controller* controller = nullptr;
    CameraController* cameraController = nullptr;
    Camera* mainCamera = nullptr;
    TrackGenerator* trackGenerator = nullptr;
    Achievements* achievements = nullptr;
    PowerupController* powerupController = nullptr;
    AudioController* audioController = nullptr;
    TouchController* touchController = nullptr;
    std::string currentGameState;
    float bendingX = 0.f;
    float bendingY = 0.f;
    PanelTween* cameraFovEffetc = nullptr;
    GameObject* highScorePanel = nullptr;
    GameObject* messageBoxPanel = nullptr;
    bool gameAutoStart = false;
    GameState* openingSceneState = nullptr;
    GameState* escapeSceneState = nullptr;
    GameState* pauseGameState = nullptr;
    GameState* resumeGameState = nullptr;
    GameState* villainCheerState = nullptr;
    GameState* highScoreState = nullptr;
    int backButtonDelay = 0;
    bool isHighScoreRecorded = false;

    void awake() override;
    void update() override;
    void onApplicationQuit() override;
    void onDestroy() override;

    bool isInGamePlay() const override;
    const std::string& gameStateName() const override { return currentGameState; }
    AudioController* soundPlayer() const override { return audioController; }
    GameObject* messageBox() const override { return messageBoxPanel; }
    const RunnerView* runnerView() const override;
    GameObject* characterModel() const override { return playerController; }
    void setCharacterModel(GameObject* model) override { playerController = model; }
    GameObject* selectedCharacterCopy() override;
    void resetScore() override;
    void addScore(int points) override;
    void tutorialCrashed() override;
    void ResetGame();
    void checkAutoStart();
    void setGameAutoStart() { gameAutoStart = true; }
    void handlePause(bool isPaused);
    void handleDeath();
    void checkHighScoreRecorded();
    void katebasma() override;
    void movePlayerToDefaultArea();
    void movePlayerToHighScoreArea();
    void setGroundedPlayer();
    void disableMovingObstacles();
    void doCameraFovEffect();
    void playPlayerAnimaiton(std::string animName);
    // For the callback lists: the shown model is replaced when a character is chosen, so lists reach
    // its animator and its animation helper through here rather than by the model's path.
    void setPlayerAnimatorEnabled(bool enabled);
    void playPlayerHelperAnimation(std::string animation);
    void showQuitDialog();
    void onQuitDialogResult(DialogResult result);
    void goToMainMenu() override {}
    void highScoreBeaten() override { isHighScoreRecorded = true; }
    void onGameStart() {}

    // The game states write the current state through here (the trace hears every change).
    void setCurrentGameState(const std::string& name);
    // The current state's name in every trace frame line (empty before the game scene is there).
    static void traceFields(nlohmann::ordered_json& frame);
    // The window lost the focus: a run in play pauses, as the back key would pause it.
    void pauseOnFocusLoss();

private:
    void connectPeers(bool on);
    Task movePlayerToLastPosition();
    bool handleDesktopKeys();
};

} // namespace canopy
