/*
 * Records live input, turns the recording into script text, plays that text back and compares what
 * Input reports frame by frame. Both runs go through the same static Input state, so the recording
 * is stopped before replay() resets Input and starts again at frame 0. A frame runs in a fixed
 * order: beginFrame, then the events, then the snapshot. The later tests pin down the recorded
 * text, writing it to a file, and the recorder's hold on Input.
 */
#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScriptPlayer.h"

namespace canopy::test {
namespace {

// Everything the game can ask in one frame.
struct Snapshot {
    bool down, up, held;
    glm::vec2 pos;
    std::array<bool, kKeyCount> keyDown, key, keyUp;
    // Compares member by member, so a field added later is included without further work.
    // Positions must match exactly, which means that values such as 10.25 and 80.5 have to survive
    // being written as text.
    bool operator==(const Snapshot&) const = default;
};

Snapshot snap() {
    Snapshot s{Input::pointerDown(), Input::pointerUp(), Input::pointerHeld(), Input::pointerPosition(), {}, {}, {}};
    // Casting the index to Key relies on the keys being numbered from 0 to kKeyCount - 1 without
    // gaps.
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        s.keyDown[i] = Input::keyDown(Key(i));
        s.key[i] = Input::key(Key(i));
        s.keyUp[i] = Input::keyUp(Key(i));
    }
    return s;
}

using FrameFeed = std::function<void(int frame)>;

// Recording starts before the first beginFrame, so loop index 0 becomes the recording's first
// frame. It stops before returning, so a replay that follows is not recorded into the same script.
std::vector<Snapshot> recordSession(int frames, const FrameFeed& feed, InputRecorder& rec) {
    rec.start();
    std::vector<Snapshot> out;
    for (int f = 0; f < frames; ++f) {
        Input::beginFrame();
        feed(f);
        out.push_back(snap());
    }
    rec.stop();
    return out;
}

std::vector<Snapshot> replay(const std::string& text, int frames) {
    // Clears what the live session left behind. Otherwise its last pointer position, (9, 9) in the
    // first test, would already show in frame 0 of the replay.
    Input::reset();
    auto r = InputScript::parse(text, "recorded.txt");
    EXPECT_TRUE(r.ok()) << r.errorText();
    InputScriptPlayer p(std::move(r.script));
    std::vector<Snapshot> out;
    for (int f = 0; f < frames; ++f) {
        Input::beginFrame();
        p.apply(f, f / 60.0);
        out.push_back(snap());
    }
    // An event still waiting here would have been recorded with a frame number past the end of the
    // session.
    EXPECT_TRUE(p.finished());
    return out;
}

void expectSameFrames(const std::vector<Snapshot>& live, const std::vector<Snapshot>& replayed) {
    // The assert leaves this helper early, so the loop never indexes past the shorter list.
    ASSERT_EQ(live.size(), replayed.size());
    for (std::size_t f = 0; f < live.size(); ++f) EXPECT_TRUE(live[f] == replayed[f]) << "frame " << f << " differs";
}

using Recorder = InputTest;

TEST_F(Recorder, ReplayGivesTheSameStatesFrameByFrame) {
    // Awkward cases on purpose: same-frame press and release, several moves in a frame,
    // hovering without a press, stray releases, overlapping keys.
    auto feed = [](int f) {
        switch (f) {
        case 1: Input::pointerMove(10.25f, 20); Input::pointerMove(11, 21); break;
        case 2: Input::pointerPress(12, 22); Input::keyPress(Key::W); break;
        // The snapshot sees just the final position, (81, 25), so the two earlier moves may be
        // dropped from the recording without changing the result.
        case 3: Input::pointerMove(40, 22); Input::pointerMove(80.5f, 23); Input::keyPress(Key::Escape);
                Input::pointerMove(81, 25); break;
        case 5: Input::pointerRelease(90, 24); Input::keyRelease(Key::W); break;
        // Down and up are both set in this frame, and the pointer ends held at (5, 6). A recording
        // that lost the order of the three events could end with it released.
        case 6: Input::pointerPress(1, 2); Input::pointerRelease(3, 4); Input::pointerPress(5, 6); break;
        case 7: Input::keyRelease(Key::A); Input::keyPress(Key::A); Input::keyRelease(Key::A); break;
        case 8: Input::pointerRelease(7, 8); Input::pointerRelease(9, 9); Input::keyRelease(Key::Escape); break;
        case 10: Input::keyPress(Key::Escape); Input::keyPress(Key::Escape); break;
        case 11: Input::keyRelease(Key::Escape); break;
        default: break;
        }
    };
    InputRecorder rec;
    // Frames 0 to 12. The last event falls in frame 11, so one quiet frame checks that nothing
    // lingers.
    auto live = recordSession(13, feed, rec);
    expectSameFrames(live, replay(rec.toText(), 13));
}

TEST_F(Recorder, RecordingAScriptedSessionReplaysTheSame) {
    // Gestures spread over frames are recorded as the plain events they made.
    auto parsed = InputScript::parse("@1 swipe right\n@2 key tap D\n0.1 tap 50 60\n@9 swipe down\n@10 key down Up\n"
                                     "@12 key up Up\n",
                                     "scripted.txt");
    ASSERT_TRUE(parsed.ok()) << parsed.errorText();
    InputScriptPlayer player(std::move(parsed.script));
    InputRecorder rec;
    // The player acts as the live source while the recorder listens. Sixteen frames are enough for
    // the last gesture: the swipe begun in frame 9 is released in frame 12. The tap at 0.1 s lands
    // in frame 6, clear of both swipes.
    auto live = recordSession(16, [&](int f) { player.apply(f, f / 60.0); }, rec);
    EXPECT_TRUE(player.finished());
    const std::string text = rec.toText();
    EXPECT_EQ(text.find("swipe"), std::string::npos) << text;
    expectSameFrames(live, replay(text, 16));
}

TEST_F(Recorder, KeepsOnlyTheLastMoveOfAFrameAndNumbersFramesFromTheFirst) {
    // The argument is the number of the first frame, so the two beginFrame calls below open frames
    // 100 and 101.
    InputRecorder rec(100);
    rec.start();
    EXPECT_TRUE(rec.recording());
    Input::keyPress(Key::Space); // before any frame began: belongs to the first frame
    Input::beginFrame();
    for (int i = 0; i < 50; ++i) Input::pointerMove(float(i), 1);
    Input::beginFrame();
    Input::pointerMove(7, 7);
    rec.stop();
    EXPECT_FALSE(rec.recording());
    Input::pointerMove(8, 8); // after stop: not recorded
    // Of the fifty moves with x from 0 to 49, only "49 1" remains, and it comes after the key that
    // was pressed first.
    EXPECT_EQ(rec.script().toText(), "@100 key down Space\n@100 pointer move 49 1\n@101 pointer move 7 7\n");
}

TEST_F(Recorder, WritesAFileThatLoadsAndReportsAnUnwritableOne) {
    Input::setScreenSize(720, 1280);
    InputRecorder rec;
    rec.start();
    Input::beginFrame();
    Input::keyPress(Key::Left);
    rec.stop();

    const auto file = std::filesystem::temp_directory_path() / "canopy_recorder_test.txt";
    ASSERT_TRUE(rec.writeFile(file));
    auto loaded = InputScript::load(file);
    // Deleted before the asserts, so a failed one does not leave the file behind. The script is
    // already in memory.
    std::filesystem::remove(file);
    ASSERT_TRUE(loaded.ok()) << loaded.errorText();
    ASSERT_EQ(loaded.script.events.size(), 1u);
    EXPECT_EQ(loaded.script.events[0].key, Key::Left);
    EXPECT_NE(rec.toText().find("720x1280"), std::string::npos) << "the header names the screen size";

    LogCapture log;
    // The parent folder does not exist and writeFile does not create it. The failure comes back as
    // false along with a log line naming the path.
    const auto bad = std::filesystem::temp_directory_path() / "canopy_no_such_dir" / "rec.txt";
    EXPECT_FALSE(rec.writeFile(bad));
    EXPECT_TRUE(log.contains("Input recorder: cannot create '" + bad.string() + "'"));
}

TEST_F(Recorder, DestroyingARecorderDetachesIt) {
    {
        // The recorder is never stopped, so its destructor alone has to clear the pointer that
        // Input keeps to it.
        InputRecorder rec;
        rec.start();
        EXPECT_EQ(Input::observer(), &rec);
    }
    EXPECT_EQ(Input::observer(), nullptr);
    Input::keyPress(Key::A); // would be a use-after-free if still attached
}

} // namespace
} // namespace canopy::test
