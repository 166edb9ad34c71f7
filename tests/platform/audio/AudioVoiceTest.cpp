// The voice state machine, run on the loopback mixer and on the software tracker alike:
// the game must not be able to tell them apart.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioVoice.h"
#include "tests/platform/audio/AudioTestUtil.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace canopy {
namespace {

// Samples per second of the test clips, used to turn seconds into sample offsets: 0.1 s is 2205
// samples.
constexpr double kRate = 22050;
// The loopback mixer moves in whole output frames; allow one either way.
constexpr double kVoiceTol = 1.5 / kRate;

// Each test here runs once per backend with a fresh device, a half-second clip and a voice already
// holding it. Expectations are shared, so a difference between the backends shows up as a failure
// of one of them.
class VoiceTest : public ::testing::TestWithParam<AudioBackend> {
protected:
    // The device is shared by the whole process, so whatever an earlier test left running is shut
    // down before the wanted backend starts.
    void SetUp() override {
        AudioDevice::get().shutdown();
        AudioDevice::get().init(GetParam());
        // Stops the test if another backend came up, since it would then pass or fail for the
        // wrong one.
        ASSERT_EQ(AudioDevice::get().backend(), GetParam());
        clip = test::sineClip("tone", 0.5);
        voice = std::make_unique<AudioVoice>();
        voice->setClip(clip.get());
        // Only the loopback mixer gives the voice a real source; on the software tracker it has to
        // keep its state without one.
        ASSERT_EQ(voice->hasSource(), GetParam() == AudioBackend::Loopback);
    }
    // Goes from user to provider: the voice lets go of its clip and device before either
    // disappears.
    void TearDown() override {
        voice.reset();
        clip.reset();
        AudioDevice::get().shutdown();
    }
    // Time is handed to the device in seconds, so a test decides how long a sound has run without
    // waiting for it.
    void advance(double s) { AudioDevice::get().advance(s); }

    test::LogCapture log;
    std::unique_ptr<AudioClip> clip;
    std::unique_ptr<AudioVoice> voice;
};

TEST_P(VoiceTest, PlayRunsOnTheGameClock) {
    EXPECT_FALSE(voice->isPlaying());
    voice->play();
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_NEAR(voice->time(), 0, kVoiceTol);
    advance(0.25);
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_NEAR(voice->time(), 0.25, kVoiceTol);
    EXPECT_NEAR(double(voice->timeSamples()), 0.25 * kRate, 1.5);
    // Frame-sized steps that are not whole samples must not drift.
    for (int i = 0; i < 12; ++i) advance(1.0 / 60);
    // One step is 22050 / 60 = 367.5 samples. Dropping the half each time would lose 6 samples
    // over the 12 steps, well beyond the tolerance of 1.5.
    EXPECT_NEAR(voice->time(), 0.45, kVoiceTol);
}

TEST_P(VoiceTest, PauseHoldsThePositionAndBothResumesContinue) {
    voice->play();
    advance(0.1);
    voice->pause();
    EXPECT_TRUE(voice->isPaused());
    EXPECT_FALSE(voice->isPlaying());
    advance(0.3);
    EXPECT_NEAR(voice->time(), 0.1, kVoiceTol);

    voice->unPause();
    EXPECT_TRUE(voice->isPlaying());
    advance(0.1);
    EXPECT_NEAR(voice->time(), 0.2, kVoiceTol);

    voice->pause();
    voice->play(); // play() on a paused voice resumes as well
    advance(0.1);
    EXPECT_NEAR(voice->time(), 0.3, kVoiceTol);
}

TEST_P(VoiceTest, PauseAndUnPauseOnlyActInTheirState) {
    voice->pause(); // stopped: stays stopped
    EXPECT_FALSE(voice->isPaused());
    voice->play();
    advance(0.1);
    voice->unPause(); // playing: no restart
    advance(0.1);
    // A restart by unPause() would leave the voice at 0.1 s.
    EXPECT_NEAR(voice->time(), 0.2, kVoiceTol);
}

TEST_P(VoiceTest, StopRewindsAndPlayStartsOver) {
    voice->play();
    advance(0.3);
    voice->stop();
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_EQ(voice->timeSamples(), 0);
    advance(0.1);
    EXPECT_EQ(voice->timeSamples(), 0);
    voice->play();
    advance(0.1);
    EXPECT_NEAR(voice->time(), 0.1, kVoiceTol);
}

TEST_P(VoiceTest, PlayWhilePlayingRestartsFromZero) {
    voice->play();
    advance(0.3);
    voice->play();
    advance(0.05);
    // Without the restart the voice would stand at 0.35 s.
    EXPECT_NEAR(voice->time(), 0.05, kVoiceTol);
}

TEST_P(VoiceTest, AClipThatDoesNotLoopEndsByItself) {
    voice->play();
    advance(0.45);
    EXPECT_TRUE(voice->isPlaying());
    advance(0.1);
    EXPECT_FALSE(voice->isPlaying());
    // A clip that ran out is rewound just as stop() would do it, not left at its last sample.
    EXPECT_EQ(voice->timeSamples(), 0);
    // It can be played again.
    voice->play();
    EXPECT_TRUE(voice->isPlaying());
}

TEST_P(VoiceTest, ALoopingClipWraps) {
    voice->setLoop(true);
    voice->play();
    advance(0.7);
    EXPECT_TRUE(voice->isPlaying());
    // 0.7 s into a 0.5 s loop is 0.2 s into the second pass; the 1.0 s that follows is two whole
    // passes and ends at the same place.
    EXPECT_NEAR(voice->time(), 0.2, kVoiceTol);
    advance(1.0);
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_NEAR(voice->time(), 0.2, kVoiceTol);
    voice->setLoop(false); // the current pass is the last
    // 0.3 s of the pass remain, so 0.35 s runs past its end.
    advance(0.35);
    EXPECT_FALSE(voice->isPlaying());
}

TEST_P(VoiceTest, PitchScalesTheSpeedAndStaysOnTheVoice) {
    voice->setPitch(2.f);
    voice->play();
    advance(0.1);
    // At pitch 2 each output frame covers two clip samples, so the allowance doubles too.
    EXPECT_NEAR(voice->time(), 0.2, 2 * kVoiceTol);
    voice->stop();
    voice->play();
    advance(0.1);
    EXPECT_NEAR(voice->time(), 0.2, 2 * kVoiceTol);
    EXPECT_FLOAT_EQ(voice->pitch(), 2.f);
    advance(0.16); // the last 0.3 s of the clip take 0.15 s
    EXPECT_FALSE(voice->isPlaying());

    voice->setPitch(0.5f);
    // The voice ended by itself above, so this play starts from zero: 0.2 s at half speed is 0.1 s
    // of clip.
    voice->play();
    advance(0.2);
    EXPECT_NEAR(voice->time(), 0.1, kVoiceTol);
}

TEST_P(VoiceTest, SetTimeWhileStoppedIsWhereTheNextPlayStarts) {
    voice->setTimeSamples(4000);
    EXPECT_EQ(voice->timeSamples(), 4000);
    EXPECT_FALSE(voice->isPlaying());
    voice->play();
    advance(0.1);
    EXPECT_NEAR(double(voice->timeSamples()), 4000 + 0.1 * kRate, 1.5);
    voice->setTime(0.05); // while playing: jumps at once
    EXPECT_NEAR(voice->time(), 0.05, kVoiceTol);
    voice->pause();
    voice->setTime(0.3); // while paused: kept for the resume
    EXPECT_NEAR(voice->time(), 0.3, kVoiceTol);
    voice->unPause();
    advance(0.1);
    EXPECT_NEAR(voice->time(), 0.4, kVoiceTol);
}

TEST_P(VoiceTest, SettingsSurviveClipChanges) {
    voice->setVolume(0.25f);
    voice->setPitch(1.5f);
    voice->setLoop(true);
    voice->play();
    // This clip dies at the end of the test body, before TearDown drops the voice that still holds
    // it. That works because a dying clip detaches itself from its voices.
    auto other = test::sineClip("other", 1.0);
    voice->setClip(other.get()); // stops what was playing
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_EQ(voice->clip(), other.get());
    EXPECT_FLOAT_EQ(voice->volume(), 0.25f);
    EXPECT_FLOAT_EQ(voice->pitch(), 1.5f);
    EXPECT_TRUE(voice->loop());
    voice->play();
    advance(1.0); // 1.5 s of a 1 s looping clip
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_NEAR(voice->time(), 0.5, 2 * kVoiceTol);
}

TEST_P(VoiceTest, ABadValueIsRepairedAndNamed) {
    // The last three fields are what must hold after apply: whether something was logged, and the
    // voice's pitch and volume.
    struct Case {
        const char* what;
        void (*apply)(AudioVoice&);
        bool logs;
        float pitch, volume;
    };
    // Pitch is kept between 0 and kMaxPitch and every repair is logged. Volume is clamped to 0..1
    // without a word, and only NaN is logged. NaN has no nearest bound, so it becomes normal pitch
    // or silence.
    const Case cases[] = {
        {"negative pitch", [](AudioVoice& v) { v.setPitch(-1.f); }, true, 0.f, 1.f},
        {"NaN pitch", [](AudioVoice& v) { v.setPitch(std::numeric_limits<float>::quiet_NaN()); }, true, 1.f, 1.f},
        {"huge pitch", [](AudioVoice& v) { v.setPitch(50.f); }, true, AudioVoice::kMaxPitch, 1.f},
        {"loud volume", [](AudioVoice& v) { v.setVolume(1.7f); }, false, 1.f, 1.f},
        {"negative volume", [](AudioVoice& v) { v.setVolume(-0.3f); }, false, 1.f, 0.f},
        {"NaN volume", [](AudioVoice& v) { v.setVolume(std::numeric_limits<float>::quiet_NaN()); }, true, 1.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        voice->setPitch(1.f);
        voice->setVolume(1.f);
        // Cleared after the two setters, so only what apply() logs is counted.
        log.lines.clear();
        c.apply(*voice);
        EXPECT_EQ(!log.lines.empty(), c.logs);
        if (c.logs) {
            EXPECT_TRUE(log.contains("'tone'")) << log.lines[0];
        }
        EXPECT_FLOAT_EQ(voice->pitch(), c.pitch);
        EXPECT_FLOAT_EQ(voice->volume(), c.volume);
    }

    log.lines.clear();
    voice->setTime(3.0);
    EXPECT_TRUE(log.contains("outside"));
    // Past the end means the last sample, which is still a valid offset; samples() itself would be
    // one too far.
    EXPECT_EQ(voice->timeSamples(), clip->samples() - 1);
    voice->setTime(-1.0);
    EXPECT_EQ(voice->timeSamples(), 0);
}

TEST_P(VoiceTest, WithoutAClipNothingPlays) {
    AudioVoice bare;
    bare.play();
    EXPECT_FALSE(bare.isPlaying());
    EXPECT_EQ(bare.time(), 0);
    bare.setTime(0.2);
    EXPECT_TRUE(log.contains("without a clip"));
    // A clip with no samples counts as nothing to play, the same as no clip.
    AudioClip empty("empty", std::vector<float>{}, 22050);
    bare.setClip(&empty);
    bare.play();
    EXPECT_FALSE(bare.isPlaying());
}

TEST_P(VoiceTest, AClipThatDiesLeavesItsVoicesStopped) {
    // Looping, so the voice cannot have stopped merely by reaching the end.
    voice->setLoop(true);
    voice->play();
    clip.reset();
    EXPECT_EQ(voice->clip(), nullptr);
    EXPECT_FALSE(voice->isPlaying());
    // Moving on after the clip's death must neither touch its samples nor bring the voice back.
    advance(0.1);
    voice->play();
    EXPECT_FALSE(voice->isPlaying());
}

// The last argument names each run after its backend, so a failure tells which one broke.
INSTANTIATE_TEST_SUITE_P(Backends, VoiceTest,
                         ::testing::Values(AudioBackend::Loopback, AudioBackend::Software),
                         [](const auto& info) { return std::string(toString(info.param)); });

// The loopback mixes owed frames in batches. Whether or not anything reads an offset every
// frame (which mixes at once), one-shots end on the same frame and offsets come out the same.
struct Timeline {
    std::vector<int> endFrame;     // per voice, the frame it was first seen stopped (-1: never)
    std::vector<int64_t> finalPos; // per voice, its sample offset at the end
};

// Plays a fixed plan of six voices for 90 frames (1.5 s) and records when each ended and where it
// stood. Both runs ask isPlaying() every frame; only the eager one also reads offsets.
Timeline runVoices(bool readEveryFrame) {
    struct VoicePlan {
        double seconds, pitch;
        bool loop;
        int startFrame;
    };
    // Starts are staggered and pitches uneven, so most ends fall inside a frame. The fourth voice
    // lasts 0.05 / 2.9 s, only just over one frame.
    const VoicePlan plans[] = {{0.3, 1.0, false, 0}, {0.3, 1.37, false, 3}, {0.5, 0.5, false, 7},
                          {0.05, 2.9, false, 20}, {0.21, 1.0, true, 1}, {0.4, 0.73, false, 11}};
    std::vector<std::unique_ptr<AudioClip>> clips;
    std::vector<std::unique_ptr<AudioVoice>> voices;
    for (const VoicePlan& s : plans) {
        clips.push_back(test::sineClip("c", s.seconds));
        voices.push_back(std::make_unique<AudioVoice>());
        voices.back()->setClip(clips.back().get());
        voices.back()->setPitch(float(s.pitch));
        voices.back()->setLoop(s.loop);
    }
    Timeline t{std::vector<int>(voices.size(), -1), std::vector<int64_t>(voices.size(), 0)};
    for (int frame = 0; frame < 90; ++frame) {
        for (size_t i = 0; i < voices.size(); ++i) {
            if (frame == plans[i].startFrame) voices[i]->play();
            // By now voice 2 has run 33 frames at half speed, 0.275 s of its 0.5 s. The other
            // 0.225 s take 0.125 s at pitch 1.8, or 7.5 frames, so it is seen stopped at frame 48
            // and not 67.
            if (frame == 40 && i == 2) voices[i]->setPitch(1.8f); // faster halfway: ends sooner
            // The value is thrown away; the call is made because reading an offset mixes the owed
            // frames at once.
            if (readEveryFrame) (void)voices[i]->timeSamples();
            // A voice is also stopped before its start, so those frames do not count, and the test
            // for a negative value keeps the first sighting.
            if (frame > plans[i].startFrame && t.endFrame[i] < 0 && !voices[i]->isPlaying()) t.endFrame[i] = frame;
        }
        AudioDevice::get().advance(1.0 / 60);
    }
    // One-shots that ended read 0. The looping voice has run 89 frames, 1.483 s, and stands about
    // 0.013 s into its eighth pass.
    for (size_t i = 0; i < voices.size(); ++i) t.finalPos[i] = voices[i]->timeSamples();
    return t;
}

TEST(LoopbackBatching, OneShotsEndOnTheSameFrameAsWhenEveryFrameIsMixed) {
    AudioDevice::get().shutdown();
    ASSERT_TRUE(AudioDevice::get().init(AudioBackend::Loopback));
    const Timeline eager = runVoices(true);
    // The device is restarted so the second run begins from the same empty mixer as the first.
    AudioDevice::get().shutdown();
    ASSERT_TRUE(AudioDevice::get().init(AudioBackend::Loopback));
    const Timeline batched = runVoices(false);
    AudioDevice::get().shutdown();
    for (size_t i = 0; i < eager.endFrame.size(); ++i) {
        SCOPED_TRACE(i);
        // Compared exactly, with no tolerance: batching may change when the mixing is done, not
        // its result.
        EXPECT_EQ(batched.endFrame[i], eager.endFrame[i]);
        EXPECT_EQ(batched.finalPos[i], eager.finalPos[i]);
    }
    EXPECT_EQ(eager.endFrame[4], -1) << "the looping one never ends";
    // Two runs in which nothing ever ended would agree as well, so at least one end must really
    // have been seen.
    EXPECT_GT(eager.endFrame[0], 0);
}

} // namespace
} // namespace canopy
