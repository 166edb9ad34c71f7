// A swipe moves the runner in the very frame the swipe detector recognises it, whatever the order
// of the two components on their object (in the game scene the runner comes first).
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "runner/Controller.h"
#include "runner/TouchController.h"
#include "tests/support/RunnerScene.h"

using namespace canopy;

TEST(SwipeAction, ASwipeActsInTheFrameItIsRecognised) {
    test::RunnerScene w; // the runner before the swipe detector, as in the game scene
    w.settle();
    w.c->arxise = false;
    Input::pointerPress(540, 960);
    w.frames(1);
    Input::pointerMove(540 + 108, 960); // 10 % of the width: well past the 4 % threshold
    w.frames(1);
    EXPECT_EQ(w.touch->iTouchStateFlag, 0) << "recognised in this frame";
    EXPECT_EQ(w.c->trackIndex, 1) << "and acted on in this frame";
    EXPECT_EQ(w.soundCount("PlayerRight"), 1);

    // Nothing is left over to act a second time in the next frame.
    Input::pointerRelease(540 + 108, 960);
    w.frames(2);
    EXPECT_EQ(w.soundCount("PlayerRight"), 1);
}
