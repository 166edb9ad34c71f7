// The swipe detector on its own: classification and the press state machine, fed through Input.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "runner/TouchController.h"
#include "tests/support/Frames.h"

using namespace canopy;
using SD = TouchController::SwipeDirection;

namespace {

class SwipeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        Input::reset();
        Input::setScreenSize(1080, 1920); // threshold 1080 / 25 = 43.2 px
        Input::beginFrame();
        auto& s = Engine::get().newScene("swipe");
        touch = s.createObject("Main")->addComponent<TouchController>();
    }
    void TearDown() override {
        Engine::get().reset();
        Input::reset();
    }
    SD classify(float dx, float dy) {
        // From the origin, so that the displacement is exactly the one written in the case.
        touch->fInitialX = 0.f;
        touch->fInitialY = 0.f;
        touch->fFinalX = dx;
        touch->fFinalY = dy;
        return touch->swipeDirection();
    }
    // One frame with the given pointer events already fed.
    void frame() { test::frames(1, test::kFrame, Input::beginFrame); }
    TouchController* touch = nullptr;
};

TEST_F(SwipeTest, Classification) {
    struct Case {
        float dx, dy;
        SD expected;
    };
    const Case cases[] = {
        {100, 100, SD::Null}, {100, 101, SD::Up},      {101, 100, SD::Right},  {0, -200, SD::Down},
        {-200, 0, SD::Left},  {200, 0, SD::Right},     {0, 200, SD::Up},       {-100, -100, SD::Null},
        {-100, 100, SD::Null}, {100, -100, SD::Null},  {-101, 100, SD::Left},  {-100, 101, SD::Up},
        {100, -101, SD::Down}, {-101, -100, SD::Left}, {-100, -101, SD::Down}, {101, -100, SD::Right},
        // The threshold: more than 43.2 px.
        {43.2f, 0, SD::Null}, {43.3f, 0, SD::Right}, {0, -43.2f, SD::Null}, {0, -43.3f, SD::Down},
        {30, 31, SD::Null}, {0, 0, SD::Null},
    };
    for (const Case& k : cases)
        EXPECT_EQ(classify(k.dx, k.dy), k.expected) << "(" << k.dx << ", " << k.dy << ")";
    classify(30, 40);
    EXPECT_FLOAT_EQ(touch->inputX, 30.f);
    EXPECT_FLOAT_EQ(touch->inputY, 40.f);
    EXPECT_FLOAT_EQ(touch->fDistance, 50.f);
    EXPECT_NEAR(touch->slope, 40.f / 30.f, 1e-6f);
}

TEST_F(SwipeTest, SensitivityScalesTheThreshold) {
    touch->fSensitivity = 10.f; // 108 px
    EXPECT_EQ(classify(100, 0), SD::Null);
    EXPECT_EQ(classify(109, 0), SD::Right);
}

TEST_F(SwipeTest, OnePressGivesOneSwipeWhileTheFingerMoves) {
    Input::pointerPress(500, 800);
    frame();
    EXPECT_EQ(touch->iTouchStateFlag, 1);
    EXPECT_EQ(touch->getSwipeDirection(), SD::Null);

    Input::pointerMove(530, 800); // not far enough yet
    frame();
    EXPECT_EQ(touch->getSwipeDirection(), SD::Null);

    Input::pointerMove(600, 810);
    frame();
    EXPECT_EQ(touch->iTouchStateFlag, 0);
    EXPECT_EQ(touch->sSwipeDirection, SD::Right);
    EXPECT_EQ(touch->getSwipeDirection(), SD::Right);
    EXPECT_EQ(touch->getSwipeDirection(), SD::Null) << "delivered once";

    // Moving on with the same press, even in another direction, gives nothing more.
    Input::pointerMove(600, 1200);
    frame();
    Input::pointerMove(200, 1200);
    frame();
    Input::pointerRelease(200, 1200);
    frame();
    EXPECT_EQ(touch->getSwipeDirection(), SD::Null);

    // A new press does.
    Input::pointerPress(200, 1200);
    frame();
    Input::pointerMove(200, 1000);
    frame();
    EXPECT_EQ(touch->getSwipeDirection(), SD::Down);
}

TEST_F(SwipeTest, ReleaseWithoutSwipeEndsThePress) {
    // A tap: pressed and released on the spot.
    Input::pointerPress(500, 800);
    frame();
    Input::pointerRelease(501, 800);
    frame();
    EXPECT_EQ(touch->iTouchStateFlag, 0);
    EXPECT_EQ(touch->getSwipeDirection(), SD::Null);

    // Moving with the pointer up is not a press.
    Input::pointerMove(900, 800);
    frame();
    EXPECT_EQ(touch->getSwipeDirection(), SD::Null);
}

TEST_F(SwipeTest, ANewPressClearsASwipeNobodyTook) {
    Input::pointerPress(500, 800);
    frame();
    Input::pointerMove(300, 800);
    frame();
    EXPECT_EQ(touch->sSwipeDirection, SD::Left);
    Input::pointerRelease(300, 800);
    frame();
    Input::pointerPress(300, 800);
    frame();
    EXPECT_EQ(touch->getSwipeDirection(), SD::Null);
}

} // namespace
