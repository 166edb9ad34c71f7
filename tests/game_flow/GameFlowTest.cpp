/*
 * Drives the run controller and its states through a bare scene, without content files. Executing
 * a state runs its event list and leaves a state name in the run controller; the tests read that
 * name to tell whether the game runs, is paused or has moved on. Saved values live in a store
 * shared by the whole process, as do the engine and the input, so makeFlow resets them before it
 * builds a scene. Time passes only when a test steps frames, which is how delays and the back key
 * are measured.
 */
#include <gtest/gtest.h>

#include "game_flow/GameGlobals.h"
#include "game_flow/GameState.h"
#include "game_flow/RegisterTypes.h"
#include "menus/DialogWindow.h"
#include "menus/TutorialController.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/Store.h"
#include "powerups/Achievements.h"
#include "powerups/PowerupController.h"
#include "runner/Controller.h"
#include "tests/support/Frames.h"
#include "world/TrackGenerator.h"

using namespace canopy;

namespace {

// A scene with the run controller and a few states whose lists count how often they ran.
struct Flow {
    // These pointers own nothing. makeFlow moves the scene into the engine, which keeps it and its
    // objects alive, so a Flow is of use only until the engine is reset or another makeFlow runs.
    Scene* scene = nullptr;
    GameGlobals* globals = nullptr;
    GameState* running = nullptr;
    GameState* pause = nullptr;
    GameState* resume = nullptr;
    GameState* opening = nullptr;
    GameState* escape = nullptr;
};

// The list is marked present although it is empty, because a state without a list ignores
// ExecuteAll and would never report its name.
GameState* addState(Scene& s, GameObject* parent, const std::string& name) {
    auto* o = s.createObject(name, parent);
    auto* st = o->addComponent<GameState>();
    st->Events.present = true;
    return st;
}

// Pass false to keep the saved values, as a second launch would. The store is cleared before the
// run controller is created, since the first-start defaults are already there when this function
// returns, with no frame run.
Flow makeFlow(bool freshStore = true) {
    registerAllTypes();
    if (freshStore) Store::get().clearForTest();
    // Some tests end with the escape key still held; without this reset the next one would start
    // with it down.
    Input::reset();
    Engine::get().reset();
    auto scene = std::make_unique<Scene>("flow", false);
    Flow f;
    f.scene = scene.get();
    GameObject* main = scene->createObject("Main");
    f.globals = main->addComponent<GameGlobals>();
    GameObject* states = scene->createObject("States");
    f.running = addState(*scene, states, "OnGameRunning");
    f.pause = addState(*scene, states, "onPauseGame");
    f.resume = addState(*scene, states, "onResume");
    // Executing the resume state leaves the name of the running state, not its own.
    f.resume->returnToState = f.running;
    f.opening = addState(*scene, states, "OnOpeningScene");
    f.escape = addState(*scene, states, "OnEscape");
    f.globals->pauseGameState = f.pause;
    f.globals->resumeGameState = f.resume;
    f.globals->openingSceneState = f.opening;
    f.globals->escapeSceneState = f.escape;
    // After the move the local pointer is empty, so every raw pointer has to be taken before this
    // line.
    Engine::get().setActiveScene(std::move(scene));
    return f;
}

// Sends a press or release only when the wanted state differs from the current one, so calling it
// repeatedly with true is one long hold, not a series of presses. The key changes after beginFrame
// and before the step, so the stepped frame sees it.
void frame(bool escapeHeld) {
    Input::beginFrame();
    if (escapeHeld && !Input::key(Key::Escape)) Input::keyPress(Key::Escape);
    if (!escapeHeld && Input::key(Key::Escape)) Input::keyRelease(Key::Escape);
    test::frames(1);
}

} // namespace

TEST(FirstStart, DefaultsWrittenOnceAndKeptOnSecondLaunch) {
    makeFlow(true);
    Store& s = Store::get();
    // The fallback of -1 tells a value that was never written from a stored 0.
    EXPECT_EQ(s.getInt("firstStart", -1), 1);
    EXPECT_EQ(s.getInt("rate_complete", -1), 0);
    EXPECT_EQ(s.getInt("rate_peak", -1), 16);
    EXPECT_EQ(s.getInt("audio", -1), 1);
    EXPECT_EQ(s.getInt("highscore", -1), 0);
    EXPECT_EQ(s.getInt("ads_ostrelpeak", -1), 5);
    EXPECT_EQ(s.getInt("ads_chartboostpeak", -1), 0);
    s.setInt("audio", 0); // the player switched the sound off
    s.setInt("highscore", 1234);
    // Builds a new scene and run controller over the same store; the two changed values must
    // survive the defaults.
    makeFlow(false);     // second launch
    EXPECT_EQ(s.getInt("audio", -1), 0);
    EXPECT_EQ(s.getInt("highscore", -1), 1234);
}

// The track generator reads the flag again when the first run is reset: states that marked it at start
// would take the tutorial away from a fresh install. Its last zone marks it.
TEST(GameStates, StartedStatesLeaveTheTutorialToBePlayed) {
    Store::get().clearForTest();
    auto f = makeFlow(false);
    frame(false);
    EXPECT_EQ(Store::get().getInt("tutorial", 0), 0);
    EXPECT_TRUE(f.globals->currentGameState.empty());
}

TEST(GameStates, InPlayOnlyWhileRunning) {
    auto f = makeFlow();
    EXPECT_FALSE(f.globals->isInGamePlay());
    f.running->ExecuteAll();
    EXPECT_TRUE(f.globals->isInGamePlay());
    f.pause->ExecuteAll();
    EXPECT_EQ(f.globals->currentGameState, "onPauseGame");
    EXPECT_FALSE(f.globals->isInGamePlay());
    f.resume->ExecuteAll(); // a passage that reports the running state
    EXPECT_EQ(f.globals->currentGameState, "OnGameRunning");
}

// The escape list executes the running state, which by itself would leave OnGameRunning, yet the
// name at the end is OnEscape. With returnToState set, the same call ends on OnOpeningScene
// instead, so that setting wins over the state's own name.
TEST(GameStates, OuterStateNameWinsOverAStateItsListExecutes) {
    auto f = makeFlow();
    f.escape->Events.add(f.running, "ExecuteAll");
    f.escape->ExecuteAll();
    EXPECT_EQ(f.globals->currentGameState, "OnEscape");
    f.escape->returnToState = f.opening;
    f.escape->ExecuteAll();
    EXPECT_EQ(f.globals->currentGameState, "OnOpeningScene");
}

TEST(GameStates, DelayedExecutionKeepsTheOldAnswer) {
    auto f = makeFlow();
    f.running->ExecuteAll();
    // Two seconds at 60 frames a second are 120 frames: the loop checks that the first 119 still
    // count as in play.
    f.pause->executeDelay = 2.f;
    f.pause->ExecuteAll();
    for (int i = 0; i < 119; ++i) {
        frame(false);
        ASSERT_TRUE(f.globals->isInGamePlay()) << "frame " << i;
    }
    // The 120th frame completes the delay, and only now does the pause take over.
    frame(false);
    EXPECT_EQ(f.globals->currentGameState, "onPauseGame");
}

TEST(GameStates, StateWithoutListIgnoresExecution) {
    auto f = makeFlow();
    f.running->ExecuteAll();
    f.pause->Events.present = false;
    f.pause->ExecuteAll();
    EXPECT_EQ(f.globals->currentGameState, "OnGameRunning");
}

TEST(GameStates, ExecuteOnStartRunsListOnceAndNamesNothing) {
    auto f = makeFlow();
    // Set after the scene became active but before any frame has run, which is still early enough
    // for the start step to see it.
    f.opening->executeOnStart = true;
    f.opening->Events.add(f.globals, "setGameAutoStart");
    frame(false);
    frame(false);
    EXPECT_TRUE(f.globals->gameAutoStart);
    EXPECT_TRUE(f.globals->currentGameState.empty());
}

// The flag is used up by the first check: that one goes to the escape state and clears it, so the
// second finds it unset and goes to the opening state.
TEST(AutoStart, OnceAfterSetThenOpeningAgain) {
    auto f = makeFlow();
    f.globals->setGameAutoStart();
    f.globals->checkAutoStart();
    EXPECT_EQ(f.globals->currentGameState, "OnEscape");
    EXPECT_FALSE(f.globals->gameAutoStart);
    f.globals->checkAutoStart();
    EXPECT_EQ(f.globals->currentGameState, "OnOpeningScene");
}

// Holding the back key pauses at once, resumes 51 frames later, and so on.
TEST(BackKey, HeldKeyTogglesPauseEvery51Frames) {
    auto f = makeFlow();
    frame(false);
    f.running->ExecuteAll();
    std::vector<int> changes;
    std::string last = f.globals->currentGameState;
    for (int i = 0; i < 160; ++i) {
        frame(true);
        if (f.globals->currentGameState != last) {
            changes.push_back(i);
            last = f.globals->currentGameState;
        }
    }
    // An action sets a wait of 50 frames and the key acts again on the one after, hence steps of
    // 51. The next change would come at 204, beyond the 160 frames stepped.
    EXPECT_EQ(changes, (std::vector<int>{0, 51, 102, 153}));
    EXPECT_EQ(last, "OnGameRunning"); // paused at 0 and 102, resumed at 51 and 153
}

TEST(BackKey, DoesNothingInOtherStates) {
    auto f = makeFlow();
    f.escape->ExecuteAll();
    frame(true);
    EXPECT_EQ(f.globals->currentGameState, "OnEscape");
    // The wait is running although the press changed no state.
    EXPECT_EQ(f.globals->backButtonDelay, 49);
}

TEST(BackKey, NoToTheQuitQuestionLetsTheKeyActNextFrame) {
    auto f = makeFlow();
    GameObject* ui = f.scene->createObject("Dialog");
    auto* dialog = ui->addComponent<DialogWindow>();
    frame(false);
    f.opening->ExecuteAll();
    frame(true); // opens the quit question
    EXPECT_EQ(f.globals->backButtonDelay, 50);
    ASSERT_TRUE(dialog->callback);
    dialog->closeDialog("no");
    EXPECT_EQ(f.globals->backButtonDelay, 0);
    EXPECT_FALSE(Engine::get().quitRequested());
    // The key has been down since the quit question opened, so no new press is sent here. Acting
    // again depends on the wait being 0 and the key being held, not on a fresh press.
    frame(true);
    EXPECT_EQ(f.globals->backButtonDelay, 50); // acted again at once
    dialog->closeDialog("yes");
    EXPECT_TRUE(Engine::get().quitRequested());
}

TEST(EndOfRun, HighScoreOrVillainCheer) {
    auto f = makeFlow();
    GameObject* panel = f.scene->createObject("HighScorePanel");
    panel->setActive(false);
    f.globals->highScorePanel = panel;
    f.globals->villainCheerState = addState(*f.scene, nullptr, "OnVillainCheer");
    f.globals->highScoreState = addState(*f.scene, nullptr, "OnHighScore");
    // No record is set yet, so the villain's cheer is chosen and the panel stays hidden; with the
    // record set, the same call shows the panel and picks the high score state.
    f.globals->checkHighScoreRecorded();
    EXPECT_EQ(f.globals->currentGameState, "OnVillainCheer");
    EXPECT_FALSE(panel->activeSelf());
    f.globals->isHighScoreRecorded = true;
    f.globals->checkHighScoreRecorded();
    EXPECT_EQ(f.globals->currentGameState, "OnHighScore");
    EXPECT_TRUE(panel->activeSelf());
    f.globals->ResetGame(); // a new run clears the record
    EXPECT_FALSE(f.globals->isHighScoreRecorded);
}

TEST(ModelPlacement, HighScoreStandAndBackOnTheRunner) {
    auto f = makeFlow();
    GameObject* player = f.scene->createObject("Player");
    GameObject* model = f.scene->createObject("playerController", player);
    GameObject* stand = f.scene->createObject("HighScrore");
    GameObject* holder = f.scene->createObject("playerHighScoreHolder", stand);
    f.globals->player = player;
    f.globals->playerController = model;
    f.globals->movePlayerToHighScoreArea();
    EXPECT_EQ(model->parent(), holder);
    // The offset and the scale of 50 are local to the holder, so they hold only once the model has
    // been moved under it.
    EXPECT_EQ(model->transform().localPosition, glm::vec3(600, 80, -75));
    EXPECT_EQ(model->transform().localScale, glm::vec3(50));
    EXPECT_NEAR(model->transform().forward().z, -1.f, 1e-5f); // half a turn about the vertical
    f.globals->movePlayerToDefaultArea();
    EXPECT_EQ(model->parent(), player);
    EXPECT_EQ(model->transform().localPosition, glm::vec3(0));
    EXPECT_EQ(model->transform().localScale, glm::vec3(1));
    EXPECT_NEAR(model->transform().forward().z, 1.f, 1e-6f);
}

// The run controller, created first as in the game, hands the main components each other and itself
// in its creation step; the tutorial elsewhere in the scene gets the run controller and the score
// keeper the same way. When the run controller goes, it takes them back.
TEST(Peers, HandedOverAtCreationAndTakenBackWhenTheRunControllerGoes) {
    registerAllTypes();
    Store::get().clearForTest();
    Engine::get().reset();
    auto owned = std::make_unique<Scene>("peers", false);
    Scene& s = *owned;
    GameObject* main = s.createObject("Main");
    auto* globals = main->addComponent<GameGlobals>();
    auto* runner = main->addComponent<Controller>();
    auto* generator = main->addComponent<TrackGenerator>();
    auto* scores = main->addComponent<Achievements>();
    auto* powerups = main->addComponent<PowerupController>();
    auto* tutorial = s.createObject("Tutorial")->addComponent<TutorialController>();
    GameObject* zone = s.createObject("ready");
    auto* body = s.createObject("Player")->addComponent<BoxCollider>();
    Engine::get().setActiveScene(std::move(owned));
    test::frames(1);

    EXPECT_EQ(powerups->runner(), runner);
    EXPECT_EQ(powerups->generator(), generator);
    EXPECT_EQ(powerups->runControl(), static_cast<RunControl*>(globals));

    // Names the state directly, without executing any state's list.
    globals->setCurrentGameState("OnGameRunning");
    // Locked by hand so that the unlocking below can only come from the tutorial zone.
    scores->scoresLock = true;
    tutorial->OnPlayerEnter(zone, body);
    EXPECT_FALSE(scores->scoresLock) << "the last zone lets the score keeper it was handed count";

    destroy(globals);
    // The links are read after a frame has passed, while the power-up component itself is still
    // alive to be asked.
    test::frames(1);
    EXPECT_EQ(powerups->runner(), nullptr);
    EXPECT_EQ(powerups->generator(), nullptr);
    EXPECT_EQ(powerups->runControl(), nullptr);
    // Leaves neither this scene nor its saved values to the tests that follow.
    Engine::get().reset();
    Store::get().clearForTest();
}
