/*
 * Holds the game's current state and wires the main components of a run to each other. On awake it
 * looks up the scene objects and sibling components, keeps plain pointers to them and hands them
 * round; on destroy it takes them back. The ops registered below are small steps that can be
 * called by name, while larger changes of screen go through the state fields and their ExecuteAll.
 * Nearly every pointer may be null when the scene lacks that part, so methods check before use and
 * quietly do less. The current state name decides what the Escape key does.
 */
#include "game_flow/GameGlobals.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "game_flow/GameState.h"
#include "game_flow/WorldLinks.h"
#include "menus/DialogWindow.h"
#include "menus/ShopWindow.h"
#include "menus/TutorialController.h"
#include "platform/anim/Animator.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterMover.h"
#include "platform/render/Camera.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/store/Store.h"
#include "platform/time/Time.h"
#include "platform/tween/PanelTween.h"
#include "powerups/Achievements.h"
#include "powerups/PowerupController.h"
#include "presentation/AudioController.h"
#include "presentation/CameraController.h"
#include "runner/Controller.h"
#include "runner/CriticalModeController.h"
#include "runner/TouchController.h"
#include "world/BandLook.h"
#include "world/CharacterObstacle.h"
#include "world/MovingCoin.h"
#include "world/MovingObstacle.h"
#include "world/Sign.h"
#include "world/TrackGenerator.h"

namespace canopy {

// The text names are separate from the C++ names: renaming a member here does not rename what
// callers by name ask for, so odd spellings must stay the same on both sides.
CANOPY_REGISTER(GameGlobals, Component) {
    // The trace takes a plain function, not an object, which is why traceFields is static and goes
    // through the instance pointer.
    Trace::addFrameFields(&GameGlobals::traceFields);
    t.field("bendingX", &GameGlobals::bendingX);
    t.field("bendingY", &GameGlobals::bendingY);
    t.field("highScorePanel", &GameGlobals::highScorePanel);
    t.field("messageBoxPanel", &GameGlobals::messageBoxPanel);
    t.field("gameAutoStart", &GameGlobals::gameAutoStart);
    t.field("openingSceneState", &GameGlobals::openingSceneState);
    t.field("escapeSceneState", &GameGlobals::escapeSceneState);
    t.field("pauseGameState", &GameGlobals::pauseGameState);
    t.field("resumeGameState", &GameGlobals::resumeGameState);
    t.field("villainCheerState", &GameGlobals::villainCheerState);
    t.field("highScoreState", &GameGlobals::highScoreState);
    t.op("isInGamePlay", &GameGlobals::isInGamePlay);
    t.op("ResetGame", &GameGlobals::ResetGame);
    t.op("checkAutoStart", &GameGlobals::checkAutoStart);
    t.op("setGameAutoStart", &GameGlobals::setGameAutoStart);
    t.op("handlePause", &GameGlobals::handlePause);
    t.op("handleDeath", &GameGlobals::handleDeath);
    t.op("checkHighScoreRecorded", &GameGlobals::checkHighScoreRecorded);
    t.op("katebasma", &GameGlobals::katebasma);
    t.op("movePlayerToDefaultArea", &GameGlobals::movePlayerToDefaultArea);
    t.op("movePlayerToHighScoreArea", &GameGlobals::movePlayerToHighScoreArea);
    t.op("setGroundedPlayer", &GameGlobals::setGroundedPlayer);
    t.op("disableMovingObstacles", &GameGlobals::disableMovingObstacles);
    t.op("doCameraFovEffect", &GameGlobals::doCameraFovEffect);
    t.op("playPlayerAnimaiton", &GameGlobals::playPlayerAnimaiton);
    t.op("setPlayerAnimatorEnabled", &GameGlobals::setPlayerAnimatorEnabled);
    t.op("playPlayerHelperAnimation", &GameGlobals::playPlayerHelperAnimation);
    t.op("showQuitDialog", &GameGlobals::showQuitDialog);
    t.op("goToMainMenu", &GameGlobals::goToMainMenu);
    t.op("onGameStart", &GameGlobals::onGameStart);
}

namespace {
// The order matters: awake writes these by index, the first two from bendingX and bendingY and the
// other three as zero.
const char* const kBendNames[] = {"_V_CW_X_Bend_Size", "_V_CW_Y_Bend_Size", "_V_CW_Z_Bend_Size",
                                  "_V_CW_Z_Bend_Bias", "_V_CW_Camera_Bend_Offset"};
Scene& sceneOf(Component* c) { return *c->gameObject()->scene(); }
} // namespace

void GameGlobals::awake() {
    instance = this;
    services().engine.setTargetFrameRate(60);
    if (highScorePanel) highScorePanel->setActive(false);

    Store& store = services().store;
    // A missing key reads as 0, so the defaults are written on the first start only. Without this
    // guard each start would wipe the high score and the audio setting.
    if (store.getInt("firstStart", 0) == 0) {
        store.setInt("firstStart", 1);
        store.setInt("rate_complete", 0);
        store.setInt("rate_peak", 16);
        store.setInt("audio", 1);
        store.setInt("highscore", 0);
        store.setInt("ads_ostrelpeak", 5);
        store.setInt("ads_chartboostpeak", 0);
    }

    ShaderGlobals::setFloat(kBendNames[0], bendingX);
    ShaderGlobals::setFloat(kBendNames[1], bendingY);
    ShaderGlobals::setFloat(kBendNames[2], 0.f);
    ShaderGlobals::setFloat(kBendNames[3], 0.f);
    ShaderGlobals::setFloat(kBendNames[4], 0.f);

    Scene& scene = sceneOf(this);
    player = scene.find("Player");
    // This is a scene object, the one that carries the runner's Animator; the Controller component
    // fetched next is something else.
    playerController = scene.find("playerController");
    controller = getComponent<Controller>();
    audioController = getComponent<AudioController>();
    if (GameObject* cam = scene.find("Main Camera")) {
        mainCamera = cam->getComponent<Camera>();
        cameraFovEffetc = cam->getComponent<PanelTween>();
    }
    cameraController = getComponent<CameraController>();
    trackGenerator = getComponent<TrackGenerator>();
    achievements = getComponent<Achievements>();
    powerupController = getComponent<PowerupController>();
    touchController = getComponent<TouchController>();
    // Has to follow the lookups above, because it passes on the pointers they stored; any earlier
    // and the peers would be given nulls.
    connectPeers(true);
    // The windows and the tutorial live elsewhere in the scene; they are handed what they need once,
    // here, before any of them starts. They go with the scene, as this does.
    if (auto* shop = scene.findComponent<ShopWindow>(true)) shop->connect(controller, this);
    if (auto* dialog = scene.findComponent<DialogWindow>(true)) dialog->connect(audioController);
    if (auto* tutorial = scene.findComponent<TutorialController>(true)) tutorial->connect(this, achievements);
}

// The main components on this object get each other, and this, by reference (nulls when it goes).
void GameGlobals::connectPeers(bool on) {
    // With on false every argument below becomes null, so the peers drop their pointers instead of
    // keeping ones to components that are going away.
    RunControl* run = on ? this : nullptr;
    Controller* runner = on ? controller : nullptr;
    if (controller) {
        controller->setTouchController(on ? touchController : nullptr);
        controller->setRunControl(run);
    }
    if (achievements) achievements->connect(runner, on ? powerupController : nullptr, run);
    if (powerupController) powerupController->connect(runner, on ? trackGenerator : nullptr, on ? achievements : nullptr, run);
    if (audioController) audioController->connect(run);
    if (cameraController) cameraController->connect(runner);
    if (auto* look = getComponent<BandLook>()) look->connect(on ? trackGenerator : nullptr);
    if (trackGenerator) trackGenerator->connect(run);
    connectWorldLinks(runner, on ? achievements : nullptr);
}

const RunnerView* GameGlobals::runnerView() const { return controller; }

void GameGlobals::onDestroy() {
    // Another GameGlobals may already have put itself here in its awake; only the current holder
    // may clear the pointer.
    if (instance == this) instance = nullptr;
    connectPeers(false); // they are on this object: still there while it goes
}

void GameGlobals::onApplicationQuit() {
    // Shader globals do not belong to this component, so all five bend values are set back to zero
    // by hand.
    for (const char* n : kBendNames) ShaderGlobals::setFloat(n, 0.f);
}

// A paused run does not count: its state has a name of its own.
bool GameGlobals::isInGamePlay() const { return currentGameState == GameStateName::gameRunning; }

// Without an instance the field is still written, as an empty text, so that each traced frame has
// it.
void GameGlobals::traceFields(nlohmann::ordered_json& j) { j["state"] = instance ? instance->currentGameState : ""; }

// State changes should come through here, so that the trace and the stored name stay in step.
void GameGlobals::setCurrentGameState(const std::string& name) {
    currentGameState = name;
    Trace::state(name);
}

// Held, not newly pressed: holding the key acts once every 51 frames.
void GameGlobals::update() {
    // A frame handled here ends early, so the Escape delay does not count down in it.
    if (handleDesktopKeys()) return;
    if (!Input::key(Key::Escape)) {
        // The delay also runs while the key is up. Released and pressed again 20 frames after it
        // acted, the key still has to wait out the other 30.
        if (backButtonDelay >= 1) --backButtonDelay;
        return;
    }
    if (backButtonDelay > 0) {
        --backButtonDelay;
        return;
    }
    // Set before the action runs, so that an action which clears the delay, as the answer to the
    // quit question does, is not overruled afterwards. From 50, the next 50 held frames count down
    // to 0 and the 51st acts.
    backButtonDelay = 50;
    if (currentGameState == GameStateName::gameRunning) {
        if (pauseGameState) pauseGameState->ExecuteAll();
    } else if (currentGameState == GameStateName::pauseGame) {
        if (resumeGameState) resumeGameState->ExecuteAll();
        playPlayerAnimaiton("run");
    } else if (currentGameState == GameStateName::openingScene) {
        showQuitDialog();
    } else {
        // One less than after a real action: 49 frames count down and the 50th looks at the state
        // again.
        backButtonDelay = 49; // other screens: the key does nothing, but the delay still runs this frame
    }
}

void GameGlobals::showQuitDialog() {
    // Without a window nothing can be answered, so the request is logged and the game goes on.
    if (!DialogWindow::instance) {
        Log::write("Quit question: there is no dialog window in the scene");
        return;
    }
    DialogWindow::instance->showDialog(DialogType::YesNo, "Are you sure you want to quit the game?",
                                       [this](DialogResult r) { onQuitDialogResult(r); });
}

void GameGlobals::onQuitDialogResult(DialogResult result) {
    if (result == DialogResult::Yes) services().engine.requestQuit();
    // Cleared for either answer, so after a No the key works again at once instead of waiting out
    // the rest of the 50 frames.
    backButtonDelay = 0;
}

// Puts the parts of a run back to their start without reloading the scene. Components that are
// absent are skipped; obstacles and signs are reset through static calls, as no pointers to them
// are kept here.
void GameGlobals::ResetGame() {
    isHighScoreRecorded = false;
    if (controller) controller->Reset();
    if (trackGenerator) trackGenerator->Reset();
    if (achievements) achievements->Reset();
    if (powerupController) powerupController->Reset();
    CharacterObstacle::Reset(soundPlayer());
    if (CriticalModeController::instance) CriticalModeController::instance->Reset();
    Sign::ShuffleSings();
    if (audioController) audioController->fetchClips(); // no sound is fetched in the middle of the run
}

void GameGlobals::checkAutoStart() {
    if (gameAutoStart) {
        if (escapeSceneState) escapeSceneState->ExecuteAll();
        // The request holds for one call: the next one goes to the opening scene unless the flag
        // is set again. It is used up even when there is no escape state to run.
        gameAutoStart = false;
        return;
    }
    if (openingSceneState) openingSceneState->ExecuteAll();
}

void GameGlobals::handlePause(bool isPaused) {
    MovingObstacle::handlePauseAll(isPaused);
}

void GameGlobals::handleDeath() { CharacterObstacle::handleDeath(soundPlayer()); }

// Picks one of two endings by the flag that ResetGame clears. With a recorded high score the
// villains' state is never run, even if the panel or the high score state is not set.
void GameGlobals::checkHighScoreRecorded() {
    if (isHighScoreRecorded) {
        if (highScorePanel) highScorePanel->setActive(true);
        if (highScoreState) highScoreState->ExecuteAll();
    } else if (villainCheerState) {
        villainCheerState->ExecuteAll();
    }
}

// Back where the sky bonus was picked up, in the lane of that place and standing in it: the runner
// must not slide over from the lane it took on the platform (into whatever stands beside it).
void GameGlobals::katebasma() {
    if (!player || !powerupController) return;
    // A copy, so correcting x for the lane below leaves the stored pick-up place as it was.
    glm::vec3 at = powerupController->arxx;
    if (controller) {
        at.x = controller->placeInLane(at.x);
        // A jump under way on the platform does not go on from the ground.
        controller->isJumping = controller->isFalling = false;
        // Otherwise the speed gathered on the platform would carry over into the first step on the
        // ground.
        controller->verticalSpeed = 0.f;
    }
    // Comes last because x may have been replaced by the lane's own; height and distance along the
    // track are taken as stored.
    player->transform().setPosition(at);
}

void GameGlobals::movePlayerToDefaultArea() {
    if (!playerController) return;
    // The parent is set first, since the local values below are relative to it. They put the
    // object exactly on the player with no turn (the quaternion is given w first) and undo the
    // offset, half turn and scale of 50 from the high score stand.
    playerController->setParent(player, true);
    playerController->transform().localPosition = glm::vec3(0.f);
    playerController->transform().localRotation = glm::quat(1.f, 0.f, 0.f, 0.f);
    playerController->transform().localScale = glm::vec3(1.f);
}

void GameGlobals::movePlayerToHighScoreArea() {
    if (!playerController) return;
    GameObject* stand = sceneOf(this).find("HighScrore");
    GameObject* holder = stand ? stand->find("playerHighScoreHolder") : nullptr;
    // Without the stand or its holder the object stays where it is, but the dance below still
    // plays.
    if (holder) {
        playerController->setParent(holder, true);
        playerController->transform().localPosition = glm::vec3(600.f, 80.f, -75.f);
        // Pi radians about the vertical axis is a half turn.
        playerController->transform().localRotation = glm::angleAxis(glm::pi<float>(), glm::vec3(0.f, 1.f, 0.f));
        playerController->transform().localScale = glm::vec3(50.f);
    }
    if (auto* anim = playerController->getComponent<Animator>()) anim->play("hiphop");
}

// Returns at once; the movement itself is spread over the next 60 physics steps by the task.
void GameGlobals::setGroundedPlayer() { startTask(movePlayerToLastPosition()); }

Task GameGlobals::movePlayerToLastPosition() {
    CharacterMover* body = player ? player->getComponent<CharacterMover>() : nullptr;
    GameObject* villains = sceneOf(this).find("villians");
    Controller* c = controller;
    if (!c) co_return;
    // Read once, before the loop: a lane change made while the task runs does not move the target.
    const float targetX = c->GetTrackX(c->trackIndex);
    for (int s = 0; s < 60; ++s) {
        const float dt = Time::deltaTime();
        // Gravity is added to the speed before the move, and the controller's own field is used,
        // so the fall continues from whatever speed it had and leaves its final speed there.
        c->verticalSpeed -= c->gravity * dt;
        if (body) {
            body->move(glm::vec3(0.f, c->verticalSpeed * dt, 0.f));
            // Read after the vertical move and afresh in each step, so the sideways offset starts
            // from where the body really is, even if something held it back.
            const float x = player->transform().position().x;
            // The mover takes an offset, hence the subtraction of x. The share applies to the gap
            // still left, not to the first one: step 0 moves nothing, step 30 closes half of what
            // remains (1 unit of a gap of 2), and step 59 closes 59/60 of it, so the runner is
            // practically in the lane at the end.
            body->move(glm::vec3(lerp(x, targetX, float(s) / 60.f) - x, 0.f, 0.f));
        }
        // Done in each step, after the moves, so the villains stay at the player's place all the
        // way down.
        if (villains && player) villains->transform().setPosition(player->transform().position());
        co_await nextPhysicsStep();
    }
}

void GameGlobals::disableMovingObstacles() {
    MovingObstacle::ActivateResumeMotion();
    MovingCoin::ActivateResumeMotion();
}

void GameGlobals::doCameraFovEffect() {
    if (!cameraFovEffetc) return;
    // Rewound first, so that a repeated call plays the whole effect again, even if the last one is
    // finished or still under way.
    cameraFovEffetc->ResetToBeginning();
    cameraFovEffetc->PlayForward();
}

void GameGlobals::playPlayerAnimaiton(std::string animName) {
    if (!playerController) return;
    // The Animator is looked up on each call rather than kept; if there is none, the request is
    // dropped without a message.
    if (auto* anim = playerController->getComponent<Animator>()) anim->play(animName);
}

} // namespace canopy
