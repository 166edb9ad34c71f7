/*
 * Feeds short scripts to InputScriptPlayer and checks in which frame their effects appear in
 * Input. Down and up states last a single frame, so beginFrame has to come before apply and the
 * state is read straight after it. Most tests build the player with playerFor, and those that need
 * just the pointer's history let runPointer drive the frames. The player keeps its place in the
 * script between calls, so a test can also step it by hand.
 */
#include <vector>

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "platform/input/Input.h"
#include "platform/input/InputScriptPlayer.h"

namespace canopy::test {
namespace {

struct PointerFrame {
    // fire holds what Input reports for the button "Fire1", which shows that a scripted pointer
    // press also counts as that button.
    bool down, up, held, fire;
    glm::vec2 pos;
};

// The name "play.txt" comes back in log messages together with a line number. An ASSERT cannot be
// used in a function that returns a value, so after a parse error the test fails but still runs
// on.
InputScriptPlayer playerFor(const char* text) {
    auto r = InputScript::parse(text, "play.txt");
    EXPECT_TRUE(r.ok()) << r.errorText();
    return InputScriptPlayer(std::move(r.script));
}

// Drives frames as the headless engine does: beginFrame, then the script, at 1/60 s a frame.
std::vector<PointerFrame> runPointer(InputScriptPlayer& p, int frames) {
    std::vector<PointerFrame> out;
    // Counting starts at 0 on each call. To go on with the same player, a test calls beginFrame
    // and apply itself with the next frame number.
    for (int f = 0; f < frames; ++f) {
        Input::beginFrame();
        p.apply(f, f / 60.0);
        out.push_back({Input::pointerDown(), Input::pointerUp(), Input::pointerHeld(), Input::buttonDown("Fire1"),
                       Input::pointerPosition()});
    }
    return out;
}

using ScriptPlayer = InputTest;

TEST_F(ScriptPlayer, FrameAndSecondsEventsFireOnTheirFrame) {
    // A clock summed in 1/60 steps reads 0.09999999999999999 on frame 6: the epsilon must
    // still count that as 0.1.
    auto p = playerFor("@2 key down W\n0.05 key up W\n0.1 key down A\n0.101 key up A\n");
    std::vector<int> wDown, wUp, aDown, aUp;
    double clock = 0.0;
    // The clock is summed on purpose. Computing f / 60.0 would hide the rounding error this test
    // is about.
    for (int f = 0; f < 12; ++f, clock += 1.0 / 60.0) {
        Input::beginFrame();
        p.apply(f, clock);
        if (Input::keyDown(Key::W)) wDown.push_back(f);
        if (Input::keyUp(Key::W)) wUp.push_back(f);
        if (Input::keyDown(Key::A)) aDown.push_back(f);
        if (Input::keyUp(Key::A)) aUp.push_back(f);
    }
    EXPECT_EQ(wDown, std::vector<int>{2});
    EXPECT_EQ(wUp, std::vector<int>{3});
    EXPECT_EQ(aDown, std::vector<int>{6});
    EXPECT_EQ(aUp, std::vector<int>{7}) << "0.101 s is after frame 6 (0.1 s)";
    EXPECT_TRUE(p.finished());
}

TEST_F(ScriptPlayer, OutOfOrderLinesAreSortedAndPastEventsFireAtOnce) {
    auto p = playerFor("@5 pointer up 9 9\n@1 pointer down 1 1\n@3 pointer move 4 4\n");
    // Starting late (frame 4): down and move are past and fire now, in time order.
    Input::beginFrame();
    p.apply(4, 4 / 60.0);
    EXPECT_TRUE(Input::pointerDown());
    // The position shows that the move came after the press. In file order the release would have
    // stood first, but it is not due until frame 5.
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(4, 4));
    EXPECT_FALSE(p.finished());
    Input::beginFrame();
    p.apply(5, 5 / 60.0);
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_TRUE(p.finished());
}

TEST_F(ScriptPlayer, MixedTimeKindsDueTogetherKeepScriptOrder) {
    // "@0" is a frame and "0" is a time in seconds, and both are due at once. Playing the frame
    // events first would give down, down, up and leave the pointer released at (2, 2).
    auto p = playerFor("@0 pointer down 1 1\n0 pointer up 2 2\n@0 pointer down 3 3\n");
    Input::beginFrame();
    p.apply(0, 0.0);
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(3, 3)) << "down, up, down: the last press wins";
}

TEST_F(ScriptPlayer, KeyTapIsHeldForExactlyOneFrame) {
    auto p = playerFor("@1 key tap Escape\n");
    std::vector<bool> held, down, up;
    for (int f = 0; f < 4; ++f) {
        Input::beginFrame();
        p.apply(f, f / 60.0);
        held.push_back(Input::key(Key::Escape));
        down.push_back(Input::keyDown(Key::Escape));
        up.push_back(Input::keyUp(Key::Escape));
    }
    // The extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(held, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(down, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(up, (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(p.finished());
}

TEST_F(ScriptPlayer, TapPressesFire1AndReleasesNextFrame) {
    auto p = playerFor("@1 tap 100 200\n");
    auto frames = runPointer(p, 4);
    EXPECT_FALSE(frames[0].down);
    EXPECT_TRUE(frames[1].down);
    EXPECT_TRUE(frames[1].fire);
    EXPECT_EQ(frames[1].pos, glm::vec2(100, 200));
    // Fire1 goes down only in the frame of the press. The release one frame later repeats the
    // tap's position, so the pointer does not jump.
    EXPECT_FALSE(frames[2].fire);
    EXPECT_TRUE(frames[2].up);
    EXPECT_EQ(frames[2].pos, glm::vec2(100, 200));
    EXPECT_FALSE(frames[3].held);
}

TEST_F(ScriptPlayer, SwipeGeometryIsTwentyPercentOfWidthOverTwoFrames) {
    struct Case {
        const char* dir;
        // Directions as unit steps. Screen y grows upwards here, so "up" is +1.
        glm::vec2 step;
    } cases[] = {{"left", {-1, 0}}, {"right", {1, 0}}, {"up", {0, 1}}, {"down", {0, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        // All four directions share one Input, so the end position of the previous swipe has to be
        // cleared first.
        Input::reset();
        Input::setScreenSize(1080, 1920);
        std::string text = std::string("@0 swipe ") + c.dir + "\n";
        auto p = playerFor(text.c_str());
        auto f = runPointer(p, 5);
        const glm::vec2 centre{540, 960};
        // This is 216 pixels. A swipe to the right is at x = 540 in frame 0, 648 in frame 1 and
        // 756 in frame 2, and is released there in frame 3. The release gets its own frame, so the
        // full distance is seen while the pointer is still held.
        const float d = 0.2f * 1080; // of the width, also for vertical swipes
        EXPECT_TRUE(f[0].down);
        EXPECT_EQ(f[0].pos, centre);
        EXPECT_TRUE(f[1].held);
        EXPECT_FALSE(f[1].down);
        EXPECT_EQ(f[1].pos, centre + c.step * (d * 0.5f));
        EXPECT_TRUE(f[2].held);
        EXPECT_EQ(f[2].pos, centre + c.step * d);
        EXPECT_FALSE(f[2].up);
        EXPECT_TRUE(f[3].up);
        EXPECT_EQ(f[3].pos, centre + c.step * d);
        EXPECT_FALSE(f[4].held);
        EXPECT_TRUE(p.finished());
    }
}

TEST_F(ScriptPlayer, GestureStepsComeBeforeTheFramesNewEvents) {
    // The tap's release lands in frame 1, before frame 1's new press: the pointer ends down.
    auto p = playerFor("@0 tap 5 5\n@1 pointer down 7 7\n");
    auto f = runPointer(p, 2);
    EXPECT_TRUE(f[1].up);
    EXPECT_TRUE(f[1].down);
    EXPECT_EQ(f[1].pos, glm::vec2(7, 7));
    // This check settles the order. With the press first, up and down would both still be true,
    // but the release would leave the pointer not held.
    EXPECT_TRUE(Input::pointerHeld());
}

TEST_F(ScriptPlayer, ButtonTapsTheResolvedCentre) {
    // The path runs to the end of the line, so the space in "Play Button" belongs to it.
    auto p = playerFor("@0 button Canvas/Menu/Play Button\n");
    std::string asked;
    p.setButtonResolver([&](std::string_view path) -> std::optional<glm::vec2> {
        // The view is copied into a string because the test reads it after the call has returned.
        asked = std::string(path);
        return glm::vec2(300, 150);
    });
    auto f = runPointer(p, 2);
    EXPECT_EQ(asked, "Canvas/Menu/Play Button");
    // Once the path is resolved, a button acts like a tap: pressed at the returned point in this
    // frame, released in the next.
    EXPECT_TRUE(f[0].fire);
    EXPECT_EQ(f[0].pos, glm::vec2(300, 150));
    EXPECT_TRUE(f[1].up);
}

TEST_F(ScriptPlayer, UnresolvedButtonIsLoggedWithItsLineAndSkipped) {
    LogCapture log;
    auto p = playerFor("# menu\n@0 button Canvas/Nope\n@1 button Canvas/Other\n");
    // Runs frame 0 alone, so the first button is met with no resolver and the second is left for
    // the resolver installed below.
    auto f = runPointer(p, 1);
    EXPECT_FALSE(f[0].down);
    EXPECT_TRUE(log.contains("play.txt:2: button 'Canvas/Nope': no button resolver installed"));

    // An empty result means that nothing was found at the path, which is logged differently from
    // having no resolver at all.
    p.setButtonResolver([](std::string_view) { return std::optional<glm::vec2>(); });
    Input::beginFrame();
    p.apply(1, 1 / 60.0);
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_TRUE(log.contains("play.txt:3: button 'Canvas/Other': no interface button at that path"));
    // A skipped button counts as played, so one bad path does not keep the script from finishing.
    EXPECT_TRUE(p.finished());
}

TEST_F(ScriptPlayer, EmptyScriptIsFinishedFromTheStart) {
    // No events means nothing is left to play, so finished() is true before the first apply, and
    // apply itself changes nothing.
    InputScriptPlayer p{InputScript{}};
    EXPECT_TRUE(p.finished());
    Input::beginFrame();
    p.apply(0, 0.0);
    EXPECT_FALSE(Input::pointerDown());
}

} // namespace
} // namespace canopy::test
