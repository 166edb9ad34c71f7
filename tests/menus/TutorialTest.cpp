// The tutorial: which zone entries act (in play, by the runner, one per entry), what the message and
// hand zones show, the last zone, and the zones found on the tutorial piece.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "menus/TutorialController.h"
#include "menus/TutorialTrigger.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/store/Store.h"
#include "platform/tween/PanelTween.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"
#include "powerups/Achievements.h"
#include "presentation/RunControl.h"
#include "tests/support/Frames.h"

using namespace canopy;

namespace {

// The run controller as the tutorial sees it: in play or not, and the message box panel.
class FakeRun : public RunControl {
public:
    // The tests switch this to bring the same zone entry in and out of play.
    bool inPlay = true;
    // The panel inside the test scene, filled in by makeTutorial; the tutorial gets it through
    // messageBox().
    GameObject* box = nullptr;
    std::string state = "OnGameRunning";
    bool isInGamePlay() const override { return inPlay; }
    const std::string& gameStateName() const override { return state; }
    AudioController* soundPlayer() const override { return nullptr; }
    const RunnerView* runnerView() const override { return nullptr; }
    GameObject* messageBox() const override { return box; }
    GameObject* characterModel() const override { return nullptr; }
    void setCharacterModel(GameObject*) override {}
    GameObject* selectedCharacterCopy() override { return nullptr; }
    void resetScore() override {}
    void addScore(int) override {}
    void tutorialCrashed() override {}
};

// Plain pointers into the scene held by the engine, with shortcuts that call the tutorial's enter
// and exit handlers directly, so no physics step or real overlap is needed.
struct Tutorial {
    TutorialController* tut = nullptr;
    GameObject* hand = nullptr;
    PanelTween* board = nullptr;
    PanelTween* swipe = nullptr;
    PanelTween* roll = nullptr;
    Text* label = nullptr;
    Collider* runner = nullptr;
    Collider* other = nullptr;
    Achievements* scores = nullptr;
    Scene* scene = nullptr;
    // Looks the zone up by its path each time; it is found although the piece above it is
    // inactive.
    GameObject* zone(const char* name) { return scene->findPath(std::string("Piece/tutorialTriggers/") + name); }
    void enter(const char* name, Collider* c) { tut->OnPlayerEnter(zone(name), c); }
    void exit(const char* name, Collider* c) { tut->OnPlayerExit(zone(name), c); }
    // Position of the message board's slide: 0 is out, 1 is fully in.
    float boardAt() const { return board->factor(); }
};

// A slide of 0.2 s, which is 12 frames at the 60 frames per second these tests count with. The
// waits below are chosen to be longer than that.
PanelTween* tween(Scene& scene, const char* name, GameObject* parent) {
    auto* t = scene.createObject(name, parent)->addComponent<PanelTween>();
    t->to = glm::vec3(0.f, 100.f, 0.f);
    t->duration = 0.2f;
    return t;
}

Tutorial makeTutorial(FakeRun& run) {
    registerEngineTypes();
    registerPhysicsTypes();
    registerUiTypes();
    TutorialController::staticType();
    TutorialTrigger::staticType();
    Achievements::staticType();
    Engine::get().reset();
    Store::get().clearForTest();
    auto scene = std::make_unique<Scene>("tutorial", false);
    Tutorial t;
    // Taken before the scene is moved into the engine below; afterwards the local unique_ptr is
    // empty.
    t.scene = scene.get();
    run.box = scene->createObject("MessagePanel");
    // Starts hidden, so that a zone entry showing it can be seen.
    run.box->setActive(false);
    t.board = tween(*scene, "Board", run.box);
    t.label = t.board->gameObject()->addComponent<Text>();
    t.hand = scene->createObject("Hand");
    t.hand->setActive(false);
    t.swipe = tween(*scene, "Swipe", nullptr);
    t.roll = tween(*scene, "Roll", nullptr);
    // The zones ride on a parked piece, as the generator leaves the tutorial piece until it is laid.
    GameObject* piece = scene->createObject("Piece");
    GameObject* zones = scene->createObject("tutorialTriggers", piece);
    // Five names the tutorial knows, and "mystery", which it does not.
    for (const char* n : {"welcome", "learn", "handSwipe", "great1", "ready", "mystery"}) {
        GameObject* z = scene->createObject(n, zones);
        z->addComponent<BoxCollider>()->isTrigger = true;
        z->addComponent<TutorialTrigger>();
    }
    piece->setActive(false);
    // Two colliders that differ in the name of their object: the one on "Player" counts as the
    // runner, the one on "playerController" does not.
    t.runner = scene->createObject("Player")->addComponent<BoxCollider>();
    t.other = scene->createObject("playerController")->addComponent<BoxCollider>();
    t.scores = scene->createObject("Main")->addComponent<Achievements>();
    // Locked from the beginning, so that the last zone's unlocking makes a difference.
    t.scores->scoresLock = true;
    t.tut = scene->createObject("Tutorial")->addComponent<TutorialController>();
    t.tut->handIcon = t.hand;
    t.tut->handIconSwipeLRAnim = t.swipe;
    t.tut->handIconRollAnim = t.roll;
    t.tut->messageBoardTween = t.board;
    t.tut->lblMessage = t.label;
    t.tut->connect(&run, t.scores); // as the run controller does when it is created
    Engine::get().setActiveScene(std::move(scene));
    // One frame for the tutorial to start. Its tutorialTriggers was left unset above and is filled
    // in by the time the tests look.
    test::frames(1);
    return t;
}

} // namespace

TEST(Tutorial, OutsidePlayOrForAnotherColliderOnlyTheMessageBoxShows) {
    FakeRun run;
    Tutorial t = makeTutorial(run);
    run.inPlay = false;
    t.enter("welcome", t.runner);
    EXPECT_TRUE(run.box->activeSelf());
    EXPECT_EQ(t.label->text, "");
    // An entry that does not act must not take the lock either, or the first real entry afterwards
    // would be ignored.
    EXPECT_FALSE(t.tut->triggerLock);

    run.inPlay = true;
    // Hidden again, because the entry above has already shown it and the next check would pass
    // without doing anything.
    run.box->setActive(false);
    t.enter("welcome", t.other);
    EXPECT_TRUE(run.box->activeSelf()) << "any collider shows the box";
    EXPECT_EQ(t.label->text, "");
    // An entry without a collider is accepted and ignored.
    t.enter("welcome", nullptr);
    EXPECT_FALSE(t.tut->triggerLock);
}

TEST(Tutorial, OneZoneActsUntilTheRunnerLeavesAZone) {
    FakeRun run;
    Tutorial t = makeTutorial(run);
    t.enter("welcome", t.runner);
    EXPECT_EQ(t.label->text, "Welcome to Tutorial !");
    // The lock taken by "welcome" is still held, so this entry is dropped, not kept for later:
    // "learn" has to be entered again after the exit.
    t.enter("learn", t.runner); // adjacent: entered before leaving the first
    EXPECT_EQ(t.label->text, "Welcome to Tutorial !");
    t.exit("welcome", t.other);
    t.enter("learn", t.runner);
    EXPECT_EQ(t.label->text, "Welcome to Tutorial !") << "only the runner leaving unlocks";
    t.exit("welcome", t.runner);
    t.enter("learn", t.runner);
    EXPECT_EQ(t.label->text, "Let's get learn some moves.");

    // This exit frees the lock, so the lock seen below must come from "mystery".
    t.exit("learn", t.runner);
    t.enter("mystery", t.runner);
    EXPECT_TRUE(t.tut->triggerLock) << "a zone of no known name still locks";
}

TEST(Tutorial, TheBoardSlidesInAndOutAfterTwoAndAHalfSeconds) {
    FakeRun run;
    Tutorial t = makeTutorial(run);
    t.enter("welcome", t.runner);
    // One second, well past the 0.2 s slide, and before the message is due to leave.
    test::frames(60);
    EXPECT_FLOAT_EQ(t.boardAt(), 1.f);
    // 180 frames in all: the slide out begins at 2.5 s and ends at about 2.7 s.
    test::frames(120); // 3 s after the entry
    EXPECT_FLOAT_EQ(t.boardAt(), 0.f);

    t.tut->showMessage("Let's try it again !", 1.f);
    // Half of the 1 s delay. The 45 frames that follow bring it to 1.25 s, which leaves 0.25 s
    // after the message appears, enough for the 0.2 s slide in.
    test::frames(30);
    EXPECT_NE(t.label->text, "Let's try it again !") << "the retry message waits its delay";
    test::frames(45);
    EXPECT_EQ(t.label->text, "Let's try it again !");
    EXPECT_FLOAT_EQ(t.boardAt(), 1.f);
}

TEST(Tutorial, AHandZoneShowsTheHandUntilPraise) {
    FakeRun run;
    Tutorial t = makeTutorial(run);
    // Run for half a second first, so that the hand zone has a used motion to start again; a fresh
    // one would be at its beginning anyway.
    t.swipe->PlayForward();
    test::frames(30);
    t.enter("handSwipe", t.runner);
    EXPECT_TRUE(t.hand->activeSelf());
    EXPECT_LT(t.swipe->factor(), 0.2f) << "the motion starts again from its beginning";
    EXPECT_TRUE(t.swipe->isPlaying());
    // The runner has to leave first, or the lock would keep "great1" from acting.
    t.exit("handSwipe", t.runner);
    t.enter("great1", t.runner);
    EXPECT_FALSE(t.hand->activeSelf());
    EXPECT_EQ(t.label->text, "NICE !");
}

TEST(Tutorial, TheLastZoneMarksTheTutorialDoneAndLetsScoresCount) {
    FakeRun run;
    Tutorial t = makeTutorial(run);
    Store::get().setInt("tutorial", 0);
    // Moves the roll away from its start, so that the 0 checked below is the work of the last
    // zone.
    t.roll->PlayForward();
    test::frames(30);
    t.enter("ready", t.runner);
    // Both the value set above and the default are 0, so the 1 was written by the zone.
    EXPECT_EQ(Store::get().getInt("tutorial", 0), 1);
    EXPECT_FALSE(t.scores->scoresLock);
    EXPECT_FLOAT_EQ(t.roll->factor(), 0.f) << "the roll motion is put back";
    EXPECT_EQ(t.label->text, "That's it ! Now you're ready to play!");
}

TEST(Tutorial, TheZonesOfTheParkedPieceReportToTheTutorial) {
    FakeRun run;
    Tutorial t = makeTutorial(run);
    // An assertion that stops the test, since the calls below need the zones to exist. It also
    // shows that the tutorial finds them under an inactive piece.
    ASSERT_EQ(t.tut->tutorialTriggers, t.scene->findPath("Piece/tutorialTriggers"));
    // Calls the zone's own component, not the tutorial: the entry has to travel from the trigger
    // to the controller to set the text and, on exit, to release the lock.
    t.zone("welcome")->getComponent<TutorialTrigger>()->onTriggerEnter(t.runner);
    EXPECT_EQ(t.label->text, "Welcome to Tutorial !");
    t.zone("welcome")->getComponent<TutorialTrigger>()->onTriggerExit(t.runner);
    EXPECT_FALSE(t.tut->triggerLock);
    EXPECT_EQ(TutorialController::instance, t.tut);
}

// A message that replaces another still has its 2.5 s (the earlier message's slide-out does not take
// it away), and the crash's hideHand takes the hand away.
TEST(Tutorial, AMessageShownOverAnotherStaysItsFullTimeAndTheCrashHidesTheHand) {
    FakeRun run;
    Tutorial t = makeTutorial(run);
    t.enter("welcome", t.runner);
    test::frames(60);
    t.exit("welcome", t.runner);
    // The first message was due to leave at 2.5 s; this one, shown at 1 s, has until 3.5 s.
    t.enter("learn", t.runner); // 1 s later
    // At 3 s the first message's time is over. Had its slide out still run, the board would be at
    // 0 now.
    test::frames(120);          // 3 s after the first, 2 s after the second
    EXPECT_EQ(t.label->text, "Let's get learn some moves.");
    EXPECT_FLOAT_EQ(t.boardAt(), 1.f);
    // 3.75 s in all: the slide out starts at 3.5 s and is done by about 3.7 s.
    test::frames(45);
    EXPECT_FLOAT_EQ(t.boardAt(), 0.f) << "gone 2.5 s after its own showing";

    t.exit("learn", t.runner);
    t.enter("handSwipe", t.runner);
    ASSERT_TRUE(t.hand->activeSelf());
    // Called directly, with the runner still in the zone: the hand goes without waiting for a
    // praise zone.
    t.tut->hideHand();
    EXPECT_FALSE(t.hand->activeSelf());
}
