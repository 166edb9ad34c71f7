// A run that draws nothing leaves poses unwritten unless something besides drawing rides the bones.
#include "AnimFixture.h"
#include "tests/support/NothingDrawn.h"

namespace canopy::test {
namespace {

// Not a drawing component: a stand-in for a collider or an emitter riding a bone.
class BoneRider : public Component {
    CANOPY_COMPONENT(BoneRider)
};

float armX(GameObject* arm) { return arm->transform().localPosition.get().x; }

} // namespace

CANOPY_REGISTER(BoneRider, Component) {}

TEST_F(AnimTest, UnseenPosesWaitUntilSomethingBesidesDrawingRidesTheBones) {
    Animator* a = animated();
    a->play("ramp"); // x = 10 t, written at once
    NothingDrawn off;
    frames(15);
    EXPECT_FLOAT_EQ(armX(arm), 0.f) << "only empty bones: nobody sees the arm";
    EXPECT_NEAR(a->normalizedTime(), 0.25f, 1e-4f) << "the state moves on all the same";

    BoneRider* rider = hand->addComponent<BoneRider>();
    frames(1);
    EXPECT_NEAR(armX(arm), 10.f * 16.f / 60.f, 1e-3f) << "a rider on the hand moves with the arm";
    frames(14);
    EXPECT_NEAR(armX(arm), 5.f, 1e-3f);

    // The rider leaves for an object outside the rig: the arm is unseen again.
    GameObject* elsewhere = scene->createObject("elsewhere");
    rider->gameObject()->setParent(elsewhere, false);
    frames(6);
    EXPECT_NEAR(armX(arm), 5.f, 1e-3f);
}

TEST_F(AnimTest, AFadeStartedOnAnUnseenPoseBlendsFromWhereThePoseWouldHaveBeen) {
    GameObject* rig2 = scene->createObject("rig2");
    GameObject* arm2 = scene->createObject("arm", rig2);
    scene->createObject("hand", arm2);
    // The same steps, once drawn and once not; a fade during a fade starts from the pose of that moment.
    auto play = [&](Animator* a, bool drawn) {
        Engine::get().setDrawsFrames(drawn);
        a->crossFade("far", 1.f);
        frames(30);
        a->crossFade("rest", 1.f);
        frames(10);
        Engine::get().setDrawsFrames(true);
        frames(1);
    };
    Animator* seen = animated();
    play(seen, true);
    const float expected = armX(arm);
    seen->setEnabled(false);
    play(animated(rig2), false);
    EXPECT_FLOAT_EQ(armX(arm2), expected);
    EXPECT_GT(expected, 1.f) << "still on the way from the first fade's pose";
}

} // namespace canopy::test
