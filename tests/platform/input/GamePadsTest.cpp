// Game controllers through SDL's controller layer, on SDL's virtual joystick (no device, no display):
// buttons become keys, a stick flick is one press, and a pad pulled out lets go of what it held.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/input/GamePads.h"
#include "platform/input/Input.h"

namespace canopy::test {
namespace {

using Side = StickFlick::Side;

// One frame as the window driver runs it: a new input frame, then SDL's events.
void frame() {
    Input::beginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) GamePads::handleEvent(e);
}

class GamePadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Input::reset();
        ASSERT_TRUE(GamePads::init());
    }
    void TearDown() override {
        GamePads::shutdown();
        Input::reset();
    }
};

TEST_F(GamePadsTest, AVirtualPadIsPluggedInPressedAndPulledOut) {
    ASSERT_TRUE(GamePads::attachVirtual());
    frame();
    ASSERT_EQ(GamePads::connectedCount(), 1);

    // Each button is its own key, down while held.
    struct Case {
        Key key;
    } cases[] = {{Key::PadA}, {Key::PadB}, {Key::PadX}, {Key::PadY}, {Key::PadStart}, {Key::PadUp}, {Key::PadLeft}};
    for (const Case& c : cases) {
        GamePads::setVirtualButton(c.key, true);
        frame();
        EXPECT_TRUE(Input::keyDown(c.key)) << keyName(c.key);
        frame();
        EXPECT_TRUE(Input::key(c.key)) << keyName(c.key);
        EXPECT_FALSE(Input::keyDown(c.key)) << keyName(c.key);
        GamePads::setVirtualButton(c.key, false);
        frame();
        EXPECT_TRUE(Input::keyUp(c.key)) << keyName(c.key);
    }

    // Pulled out while A is held: A goes up with it; plugged in again, it works again.
    GamePads::setVirtualButton(Key::PadA, true);
    frame();
    ASSERT_TRUE(Input::key(Key::PadA));
    GamePads::detachVirtual();
    frame();
    EXPECT_EQ(GamePads::connectedCount(), 0);
    EXPECT_TRUE(Input::keyUp(Key::PadA));
    EXPECT_FALSE(Input::key(Key::PadA));
    ASSERT_TRUE(GamePads::attachVirtual());
    frame();
    EXPECT_EQ(GamePads::connectedCount(), 1);
    GamePads::setVirtualButton(Key::PadB, true);
    frame();
    EXPECT_TRUE(Input::keyDown(Key::PadB));
}

TEST_F(GamePadsTest, AStickFlickThroughSdlIsOnePress) {
    ASSERT_TRUE(GamePads::attachVirtual());
    frame();
    int presses = 0;
    // Out to the left in steps, held there, then back: one press, one release.
    for (float x : {-0.2f, -0.5f, -0.8f, -1.f, -1.f, -0.9f, -0.4f, 0.f}) {
        GamePads::setVirtualStick(x, 0.f);
        frame();
        presses += Input::keyDown(Key::StickLeft) ? 1 : 0;
        EXPECT_FALSE(Input::keyDown(Key::StickRight) || Input::keyDown(Key::StickUp) || Input::keyDown(Key::StickDown));
    }
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(Input::key(Key::StickLeft));
    // Up is up on screen (SDL's y axis runs down).
    GamePads::setVirtualStick(0.f, 1.f);
    frame();
    EXPECT_TRUE(Input::keyDown(Key::StickUp));
}

// The flick's dead zone and hysteresis, without SDL.
TEST(StickFlick, PressesOncePerFlickWithADeadZoneAndHysteresis) {
    struct Step {
        float x, y;
        Side pressed, released;
    };
    const Step steps[] = {
        {0.25f, 0.f, Side::None, Side::None},  // resting off centre: the dead zone
        {0.5f, 0.1f, Side::None, Side::None},  // not far enough yet
        {0.7f, 0.2f, Side::Right, Side::None}, // a flick to the right
        {1.f, 0.f, Side::None, Side::None},    // held: no repeat
        {0.4f, 0.f, Side::None, Side::None},   // wavering above the release line: still held
        {0.62f, 0.f, Side::None, Side::None},  // and back past the press line: no second press
        {0.2f, 0.f, Side::None, Side::Right},  // back inside: let go
        {0.f, -0.9f, Side::Down, Side::None},
        {-0.8f, -0.2f, Side::Left, Side::Down}, // swept straight across: the old side goes, the new one comes
        {-0.6f, 0.7f, Side::None, Side::None},  // still pushed left enough
    };
    StickFlick f;
    for (const Step& s : steps) {
        Side released = Side::None;
        EXPECT_EQ(f.move(s.x, s.y, &released), s.pressed) << s.x << ", " << s.y;
        EXPECT_EQ(released, s.released) << s.x << ", " << s.y;
    }
}

} // namespace
} // namespace canopy::test
