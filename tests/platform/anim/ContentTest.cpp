// The game's own controllers on the shared humanoid rig: the states the game plays exist, every bone
// they move is on the rig, loops close, and the motions have the shape their names promise.
#include <glm/gtc/quaternion.hpp>

#include "AnimFixture.h"
#include "platform/anim/HumanoidRig.h"

namespace canopy::test {
namespace {

namespace hr = humanoid;

// Adds a humanoid model beside the fixture's small rig and points the engine at the real content
// folder. The tests use the model and leave the small rig alone.
class ContentTest : public AnimTest {
protected:
    GameObject* model = nullptr;
    // The base runs first because it resets the engine and creates the scene that the model is put
    // into.
    void SetUp() override {
        AnimTest::SetUp();
        Engine::get().setContentDir(CANOPY_SOURCE_DIR "/content");
        model = scene->createObject("playerController");
        hr::buildRig(*model);
    }
    // The content folder is engine-wide, so it is set back for the tests that follow.
    void TearDown() override {
        Engine::get().setContentDir("content");
        AnimTest::TearDown();
    }
    // Adds a new animator on each call, so a test calls it once and changes controllers with
    // setController() afterwards. The controller is expected to be there right away, before a
    // frame runs.
    Animator* animator(const char* controller) {
        auto* a = model->addComponent<Animator>();
        a->controller = controller;
        EXPECT_TRUE(a->runtimeController()) << controller;
        return a;
    }
    // The two helpers below use the result without a check, so the paths given to them must exist
    // on the rig.
    GameObject* bone(const char* path) { return model->find(path); }
    // Rotation of a bone about its own x axis, degrees (forward swing of a limb is negative).
    float pitch(const char* path) { return glm::degrees(glm::pitch(bone(path)->transform().localRotation.get())); }
    // World height, so it takes in the motion of the parents as well as the bone's own.
    float worldY(const char* path) { return bone(path)->transform().position().y; }
};

// One expected state. The length limits are in seconds and both ends are allowed.
struct Wanted {
    const char* state;
    bool loop;
    float minLength, maxLength;
};

// A failed ASSERT leaves this function but not the test that called it, so the other controllers
// are still checked.
void expectStates(Animator* a, std::initializer_list<Wanted> wanted) {
    const auto& c = a->runtimeController();
    ASSERT_TRUE(c);
    for (const Wanted& w : wanted) {
        // The index is negative when the state is missing, so it is tested before it is used.
        int i = c->findState(w.state);
        ASSERT_GE(i, 0) << c->name() << " lacks " << w.state;
        const auto& clip = c->state(i).clip;
        EXPECT_EQ(clip->looping, w.loop) << w.state;
        EXPECT_GE(clip->length, w.minLength) << w.state;
        EXPECT_LE(clip->length, w.maxLength) << w.state;
    }
}

TEST_F(ContentTest, ControllersHaveTheStatesTheGamePlays) {
    expectStates(animator("runner"), {{"run", true, 0.55f, 0.65f},
                                      {"jump", false, 0.85f, 0.95f},
                                      {"roll", false, 0.75f, 0.85f},
                                      {"lookAround", true, 1.f, 5.f},
                                      {"hiphop", true, 0.5f, 2.f},
                                      {"stumble", false, 0.3f, 1.5f},
                                      {"death", false, 0.5f, 2.f},
                                      {"idle", true, 1.f, 5.f},
                                      {"kickFlying", false, 0.3f, 1.2f},
                                      {"kickHurricane", false, 0.3f, 1.2f}});
    // The same animator is given the next controller, so each swap also binds to this rig.
    model->getComponent<Animator>()->setController("villain");
    expectStates(model->getComponent<Animator>(), {{"run", true, 0.5f, 0.9f},
                                                   {"jump", false, 0.85f, 0.95f},
                                                   {"roll", false, 0.75f, 0.85f},
                                                   {"cheer", true, 0.5f, 2.f},
                                                   {"idle", true, 1.f, 5.f},
                                                   {"attack", false, 0.3f, 1.5f}});
    model->getComponent<Animator>()->setController("enemy");
    expectStates(model->getComponent<Animator>(), {{"characterObstacleIdle", true, 1.f, 5.f},
                                                   {"characterObstacleReady", true, 0.5f, 2.f},
                                                   {"close1", true, 0.5f, 2.f},
                                                   {"close2", true, 0.5f, 2.f},
                                                   {"hit", false, 0.3f, 1.5f},
                                                   {"hitBalance", false, 0.3f, 1.5f}});
    // A bone path missing from the rig would be logged at binding, so an empty log covers that
    // too. logs.front() is reached just when the check fails, which is when the list has an entry.
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(ContentTest, EveryStateMovesTheRigAboveGroundAndLoopsClose) {
    auto* a = model->addComponent<Animator>();
    for (const char* name : {"runner", "villain", "enemy"}) {
        auto c = AnimatorController::load(name);
        ASSERT_TRUE(c) << name;
        a->setController(c); // puts the rig back to its rest pose first
        for (const auto& s : c->states()) {
            const AnimationClip& clip = *s.clip;
            bool moves = false;
            for (const auto& curve : clip.curves) {
                ASSERT_TRUE(model->find(curve.bone)) << name << " " << s.name << ": " << curve.bone;
                // Sampled from the curve itself and not from the rig, so a relative curve gives
                // its offset and not the final pose.
                glm::vec4 first = curve.sample(0.f), last = curve.sample(clip.length);
                // Steps through the clip in sixteenths, because a loop starts and ends alike and
                // comparing the two ends would show no motion. One curve that moves by more than
                // 0.001 is enough for the state.
                for (float t = 0.f; t <= clip.length; t += clip.length / 16.f)
                    moves |= glm::length(curve.sample(t) - first) > 1e-3f;
                if (clip.looping) {
                    EXPECT_LT(glm::length(first - last), 1e-3f) << name << " " << s.name << " " << curve.bone;
                }
            }
            EXPECT_TRUE(moves) << name << " " << s.name;
            // No joint sinks into the ground: the model stands on y = 0.
            for (int i = 0; i <= 20; ++i) {
                // Steps through the state in twentieths. play() writes the pose at once, so no
                // frames are needed between samples.
                a->play(s.name, 0, float(i) / 20.f);
                for (const auto& b : hr::bones())
                    EXPECT_GT(worldY(b.path), -0.05f) << name << " " << s.name << " at " << i / 20.f << ": " << b.path;
            }
        }
    }
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(ContentTest, RunSwingsArmsAgainstLegs) {
    Animator* a = animator("runner");
    // The two moments are half a cycle apart, so the legs have changed places and the checks must
    // hold for both sides.
    for (float t : {0.f, 0.5f}) {
        a->play("run", 0, t);
        float leftLeg = pitch(hr::LeftUpLeg), rightLeg = pitch(hr::RightUpLeg);
        float leftArm = pitch(hr::LeftArm), rightArm = pitch(hr::RightArm);
        // A negative product means opposite signs, and the limit asks for a real spread: -20 and
        // 20 give exactly -400 and would just fail.
        EXPECT_LT(leftLeg * rightLeg, -400.f) << "legs apart, one forward one back, at " << t;
        EXPECT_LT(leftArm * rightArm, -400.f) << "arms apart at " << t;
        EXPECT_LT(leftLeg * leftArm, 0.f) << "left arm against the left leg at " << t;
    }
    a->play("run", 0, 0.25f); // one foot planted under the body
    float planted = worldY(hr::Hips);
    // The lower of the two feet is the planted one, whichever side it is. Its joint may sit
    // between 0.05 and 0.15 above the ground.
    EXPECT_NEAR(std::min(worldY(hr::LeftFoot), worldY(hr::RightFoot)), 0.1f, 0.05f) << "the planted foot is on the ground";
    a->play("run", 0, 0.f); // legs apart in the flight
    EXPECT_GT(worldY(hr::Hips), planted + 0.05f) << "the body rises off the planted foot";
}

TEST_F(ContentTest, RollTucksAndJumpLiftsTheKnees) {
    Animator* a = animator("runner");
    // Taken before the roll is played, as the measure for how small the tucked body gets.
    const float standing = worldY(hr::Head);
    for (float t : {0.3f, 0.45f, 0.6f}) {
        a->play("roll", 0, t);
        EXPECT_GT(pitch(hr::LeftLeg), 90.f) << "knees bent at " << t;
        float top = 0.f;
        // Counts just the bones marked as animated, and keeps the highest of them.
        for (const auto& b : hr::bones())
            if (b.animated) top = std::max(top, worldY(b.path));
        EXPECT_LT(top, 0.5f * standing) << "a small ball at " << t;
    }
    a->play("roll", 0, 0.45f);
    EXPECT_LT(worldY(hr::Head), worldY(hr::Hips)) << "upside down half way";
    a->play("roll", 0, 1.f);
    // The roll is a one-shot, so 1 gives its last pose, which has to bring the hips back to
    // running height.
    EXPECT_NEAR(worldY(hr::Hips), 2.1f, 0.05f) << "up again for the run";

    a->play("jump", 0, 0.5f);
    // A forward swing is negative, so the thigh is raised by more than 45 degrees, with the knee
    // below bent past 80.
    EXPECT_LT(pitch(hr::LeftUpLeg), -45.f);
    EXPECT_GT(pitch(hr::LeftLeg), 80.f);
}

TEST_F(ContentTest, DeathEndsLyingDown) {
    Animator* a = animator("runner");
    // The end of a one-shot is the pose it holds afterwards. The hips lie under 0.6 here, against
    // about 2.1 at the end of the roll.
    a->play("death", 0, 1.f);
    EXPECT_LT(worldY(hr::Hips), 0.6f);
    EXPECT_LT(worldY(hr::Head), 0.9f);
}

} // namespace
} // namespace canopy::test
