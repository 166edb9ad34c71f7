/*
 * Plays the fixture's small controller on the rig and reads the result from the bones' transforms.
 * A play shows its pose at once, while fades and running time need frames of 1/60 s, so 15 frames
 * stand for 0.25 s. Poses set on the bones before the controller is bound matter throughout: they
 * are what a bone returns to when the current state has no curve for it. The later cases cover
 * errors, disabling, copying and calls by registered name.
 */
#include <glm/gtc/quaternion.hpp>

#include "AnimFixture.h"
#include "platform/anim/AnimTypes.h"

namespace canopy::test {
namespace {

// Signed turn for a rotation about the y axis. glm::angle gives the size and the axis gives the
// sign: -45 degrees reads as 45 about an axis pointing down. It has no meaning for turns about
// other axes.
float yawDegrees(const glm::quat& q) { return glm::degrees(glm::angle(q)) * (glm::axis(q).y < 0 ? -1.f : 1.f); }

TEST_F(AnimTest, StartsInTheDefaultStateAndPlaysFromTheStartOrAtANormalizedTime) {
    // Set before the controller is bound, so this becomes the arm's bound pose. It is the 3
    // expected from the lift cases below.
    arm->transform().localPosition = {3, 3, 3};
    Animator* a = animated();
    EXPECT_EQ(a->currentStateName(), "rest");
    EXPECT_TRUE(a->isPlaying("rest"));
    EXPECT_TRUE(a->hasState("lift"));
    // State names are matched with their case.
    EXPECT_FALSE(a->hasState("Rest"));

    a->play("ramp");
    EXPECT_EQ(a->currentStateName(), "ramp");
    EXPECT_FLOAT_EQ(arm->transform().localPosition.get().x, 0.f) << "play writes the start pose at once";
    frames(15);
    // 15 frames are 0.25 s, and the ramp's x is ten times its clip time.
    EXPECT_NEAR(arm->transform().localPosition.get().x, 2.5f, 1e-3f);
    EXPECT_NEAR(a->normalizedTime(), 0.25f, 1e-4f);

    struct Case {
        const char* state;
        float normalizedTime;
        float expectArmX, expectHandY, expectNormalized;
    };
    // The start is given as a fraction of the clip, so the state's own speed does not enter into
    // it. For lift, 0.5 of its 2 s is 1 s, where the hand has risen to 2 of its 4.
    const Case cases[] = {
        {"ramp", 0.25f, 2.5f, 0.f, 0.25f},
        {"ramp", 1.75f, 7.5f, 0.f, 1.75f}, // a loop wraps, the normalized time does not
        {"lift", 0.5f, 3.f, 2.f, 0.5f}, // no arm curve: the arm shows its bound pose
        {"lift", 1.5f, 3.f, 4.f, 1.5f}, // a one-shot holds its last pose
    };
    // The cases run on one animator without a reset. The arm has to come back from the ramp's 7.5
    // to its bound 3 when lift follows.
    for (const Case& c : cases) {
        a->play(c.state, 0, c.normalizedTime);
        EXPECT_NEAR(arm->transform().localPosition.get().x, c.expectArmX, 1e-4f) << c.state << " " << c.normalizedTime;
        EXPECT_NEAR(hand->transform().localPosition.get().y, c.expectHandY, 1e-4f) << c.state << " " << c.normalizedTime;
        EXPECT_NEAR(a->normalizedTime(), c.expectNormalized, 1e-4f);
    }
    a->play("ramp", -1, 0.5f); // -1 is the only layer too
    EXPECT_NEAR(arm->transform().localPosition.get().x, 5.f, 1e-4f);
}

TEST_F(AnimTest, CrossFadeBlendsThePoseAndEndsOnTheNewState) {
    Animator* a = animated();
    frames(1);
    a->crossFade("far", 0.5f); // half of far's 1 s
    EXPECT_EQ(a->currentStateName(), "far");
    EXPECT_TRUE(a->isInTransition());
    frames(15); // 0.25 s: half way
    // Half way between rest at 0 and far at 8. The yaw likewise stands at 45 between 0 and 90.
    EXPECT_NEAR(arm->transform().localPosition.get().x, 4.f, 0.05f);
    EXPECT_NEAR(yawDegrees(arm->transform().localRotation), 45.f, 0.5f);
    // Together with the 15 above this makes 31 frames, one past the 30 that the fade lasts.
    frames(16);
    EXPECT_FALSE(a->isInTransition());
    EXPECT_FLOAT_EQ(arm->transform().localPosition.get().x, 8.f);
    EXPECT_NEAR(yawDegrees(arm->transform().localRotation), 90.f, 1e-3f);
    EXPECT_TRUE(a->isPlaying("far"));
}

TEST_F(AnimTest, CrossFadeDuringACrossFadeStartsFromThePoseOnScreen) {
    Animator* a = animated();
    a->crossFade("far", 1.f);
    frames(30); // half way: x = 4
    float before = arm->transform().localPosition.get().x;
    a->crossFade("rest", 1.f);
    frames(1);
    // The new fade runs from 4 to 0 over 60 frames, so one frame should move the arm by about
    // 0.07. A jump to either end pose would be a step of 4.
    EXPECT_NEAR(arm->transform().localPosition.get().x, before, 0.2f) << "no jump back to either end pose";
    a->crossFade("rest", 1.f); // asked again on its way there: it does not restart
    // With the single frame above, 61 frames have passed since the fade to rest was first asked
    // for, one more than its 1 s.
    frames(60);
    EXPECT_FLOAT_EQ(arm->transform().localPosition.get().x, 0.f);
    EXPECT_FALSE(a->isInTransition());
}

TEST_F(AnimTest, ZeroTransitionIsAPlainPlay) {
    Animator* a = animated();
    // No frame is run after this call, so the checks show that the pose is written within
    // crossFade itself, as it is for play.
    a->crossFade("far", 0.f);
    EXPECT_FALSE(a->isInTransition());
    EXPECT_FLOAT_EQ(arm->transform().localPosition.get().x, 8.f);
}

TEST_F(AnimTest, ListsEachClipOnceWithItsLength) {
    Animator* a = animated();
    const auto& clips = a->clips();
    ASSERT_EQ(clips.size(), 4u); // "ramp" serves two states
    const char* names[] = {"rest", "far", "ramp", "lift"};
    const float lengths[] = {1.f, 1.f, 1.f, 2.f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(clips[i].name, names[i]);
        EXPECT_FLOAT_EQ(clips[i].length, lengths[i]);
    }
    // An animator with no controller answers with an empty list and an empty name, so callers need
    // not check for a controller first.
    Animator* bare = scene->createObject("bare")->addComponent<Animator>();
    EXPECT_TRUE(bare->clips().empty());
    EXPECT_EQ(bare->currentStateName(), "");
}

TEST_F(AnimTest, SpeedScalesTimeTogetherWithTheStateSpeed) {
    Animator* a = animated();
    a->setSpeed(2.f);
    EXPECT_FLOAT_EQ(a->speed(), 2.f);
    a->play("ramp");
    frames(15); // 0.25 s at double speed
    // 0.25 s at double speed is 0.5 s of clip time, which the ramp shows as x = 5.
    EXPECT_NEAR(arm->transform().localPosition.get().x, 5.f, 1e-3f);

    a->play("lift"); // its own speed is 2 as well: 4x
    frames(15);
    // 0.25 s at four times the speed is 1 s, half of lift's 2 s, and the hand is at 2.
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-3f);
    EXPECT_NEAR(hand->transform().localPosition.get().y, 2.f, 1e-3f);

    a->setSpeed(0.f);
    frames(10);
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-3f) << "speed 0 holds the pose";
}

TEST_F(AnimTest, RebindRestoresTheBoundPoseAndTheDefaultState) {
    arm->transform().localPosition = {1, 2, 3};
    hand->transform().localPosition = {0, -1, 0};
    Animator* a = rig->addComponent<Animator>();
    a->setController(tiny());
    // Lifts the hand to 2 first, so the play of ramp after it has something to put back.
    a->play("lift", 0, 0.5f);
    a->play("ramp", 0, 0.5f);
    EXPECT_EQ(hand->transform().localPosition, glm::vec3(0, -1, 0)) << "a state without a curve shows the bound pose";
    // Moves the hand behind the animator's back. The rebind must restore the pose stored at
    // binding and not take this one as the new bound pose.
    hand->transform().localPosition = {9, 9, 9};
    a->rebind();
    // The arm shows its bound pose here, though the default state holds it at 0. rebind() selects
    // that state without writing its pose, which comes with the next frame.
    EXPECT_EQ(arm->transform().localPosition, glm::vec3(1, 2, 3));
    EXPECT_EQ(hand->transform().localPosition, glm::vec3(0, -1, 0));
    EXPECT_EQ(a->currentStateName(), "rest");
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.f);
    frames(1);
    EXPECT_EQ(arm->transform().localPosition, glm::vec3(0, 0, 0)) << "the default state plays again";
}

TEST_F(AnimTest, UnknownStateIsLoggedOnceAndTheCurrentStateGoesOn) {
    Animator* a = animated();
    a->play("ramp");
    frames(6);
    for (int i = 0; i < 3; ++i) {
        a->play("jumpp");
        a->crossFade("jumpp", 0.1f);
    }
    // Six requests, through two methods, give one message between them.
    EXPECT_EQ(logsContaining("Animator: state jumpp not found on rig"), 1);
    EXPECT_EQ(a->currentStateName(), "ramp");
    // 6 frames are 0.1 s of a 1 s clip. A failed request that restarted the state would have put
    // this back to 0.
    EXPECT_NEAR(a->normalizedTime(), 0.1f, 1e-3f);

    // The state exists here but the layer does not, which has a message of its own.
    a->play("ramp", 2, 0.f);
    EXPECT_EQ(logsContaining("Animator: layer 2 not found on rig"), 1);

    Animator* none = scene->createObject("empty")->addComponent<Animator>();
    none->play("run");
    EXPECT_EQ(logsContaining("Animator: state run not found on empty (it has no controller)"), 1);
}

TEST_F(AnimTest, SwappingTheControllerPutsTheOldChannelsBack) {
    arm->transform().localPosition = {1, 1, 1};
    Animator* a = animated();
    // Puts the arm at x = 8, so the swap below has a changed channel to undo.
    a->play("far");
    auto handOnly = AnimatorController::parse(R"({"states": [{"name": "wave", "clip": {"length": 1, "curves": [
        {"bone": "arm/hand", "channel": "localScale", "keys": [[0, [2, 2, 2]]]}]}}]})",
                                              "hand.json", "handOnly");
    ASSERT_TRUE(handOnly);
    a->setController(handOnly);
    // Setting a controller by pointer also updates the name field.
    EXPECT_EQ(a->controller, "handOnly");
    // The new controller has no curve for the arm, so nothing later would take it off far's pose.
    // The swap itself has to restore it.
    EXPECT_EQ(arm->transform().localPosition, glm::vec3(1, 1, 1));
    EXPECT_EQ(a->currentStateName(), "wave");
    frames(1);
    EXPECT_EQ(hand->transform().localScale, glm::vec3(2, 2, 2));
    EXPECT_EQ(arm->transform().localPosition, glm::vec3(1, 1, 1));

    EXPECT_FALSE(a->setController("noSuchController"));
    EXPECT_EQ(a->currentStateName(), "wave") << "a controller that cannot be loaded keeps the old one";
    EXPECT_EQ(logsContaining("Animator: controller noSuchController could not be loaded for rig; it keeps handOnly"), 1);
}

TEST_F(AnimTest, MissingBonesAreReportedAndSkipped) {
    // Detached before the controller is bound, so the path arm/hand finds no object at binding
    // time.
    hand->setParent(nullptr);
    Animator* a = animated();
    EXPECT_EQ(logsContaining("Animator: controller tiny moves 1 bone path missing under rig (first: arm/hand)"), 1);
    // The missing hand is the one bone that lift moves, so this play has nothing to write. The
    // play of far then shows that the bones that were found still follow.
    a->play("lift", 0, 1.f);
    a->play("far");
    EXPECT_FLOAT_EQ(arm->transform().localPosition.get().x, 8.f);
}

TEST_F(AnimTest, ADisabledAnimatorHoldsItsPoseAndTakesAPlayWhenEnabled) {
    Animator* a = animated();
    a->play("ramp");
    frames(6);
    a->setEnabled(false);
    frames(30);
    // The arm stays where 6 frames had brought it: 0.1 s gives x = 1. The 30 disabled frames add
    // nothing.
    EXPECT_NEAR(arm->transform().localPosition.get().x, 1.f, 1e-3f);
    a->play("lift"); // asked while disabled: takes effect when enabled
    EXPECT_EQ(hand->transform().localPosition, glm::vec3(0));
    a->setEnabled(true);
    frames(15);
    EXPECT_EQ(a->currentStateName(), "lift");
    // Lift starts counting when the animator is enabled: 15 frames at its speed of 2 are 0.5 s, a
    // quarter of the way to 4.
    EXPECT_NEAR(hand->transform().localPosition.get().y, 1.f, 1e-3f);
}

TEST_F(AnimTest, ACopyMadeMidMotionAnimatesItsOwnBonesFromTheOriginalRestPose) {
    // Makes the controller known by name without a file, so that setting the name field below can
    // find it.
    AnimatorController::add(tiny());
    hand->transform().localPosition = {0, -1, 0};
    Animator* a = rig->addComponent<Animator>();
    a->controller = "tiny";
    a->setSpeed(0.5f);
    frames(1);
    a->play("lift", 0, 0.5f); // the hand is up at 2 when the copy is made
    GameObject* copy = instantiate(*rig);
    auto* b = copy->getComponent<Animator>();
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(b->speed(), 0.5f);
    // The copy starts out with the pose on screen, the hand at 2.
    EXPECT_FLOAT_EQ(copy->find("arm/hand")->transform().localPosition.get().y, 2.f);
    // Far has no curve for the hand, so this play shows which rest pose the copy holds. Had it
    // taken the pose it was copied with, the hand would stay at 2.
    b->play("far");
    EXPECT_FLOAT_EQ(copy->find("arm")->transform().localPosition.get().x, 8.f);
    EXPECT_FLOAT_EQ(arm->transform().localPosition.get().x, 0.f) << "the original's bones are its own";
    EXPECT_EQ(copy->find("arm/hand")->transform().localPosition, glm::vec3(0, -1, 0)) << "rest pose, not the copied pose";
    EXPECT_FLOAT_EQ(hand->transform().localPosition.get().y, 2.f);
}

TEST_F(AnimTest, RegisteredFieldsAndOperationsWorkByName) {
    registerAnimTypes();
    const TypeInfo* t = Registry::find("Animator");
    ASSERT_TRUE(t);
    for (const char* f : {"controller", "speed", "applyRootMotion"}) EXPECT_TRUE(t->findField(f)) << f;
    Animator* a = animated();
    Arg state[] = {std::string("far")};
    // The number given to findOp is the length of the argument array, here and in the two calls
    // below. The object is passed as a Component pointer, hence the cast.
    t->findOp("play", 1)->call(static_cast<Component*>(a), state);
    EXPECT_FLOAT_EQ(arm->transform().localPosition.get().x, 8.f);
    Arg fade[] = {std::string("rest"), 0.5f};
    t->findOp("crossFade", 2)->call(static_cast<Component*>(a), fade);
    // No frame has run since the fade was asked for, so it must still be under way.
    EXPECT_TRUE(a->isInTransition());
    Arg speed[] = {3.f};
    t->findOp("setSpeed", 1)->call(static_cast<Component*>(a), speed);
    EXPECT_FLOAT_EQ(a->speed(), 3.f);
}

} // namespace
} // namespace canopy::test
