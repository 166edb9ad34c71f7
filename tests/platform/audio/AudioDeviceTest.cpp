/*
 * Drives the shared AudioDevice through backend choice, repeated init, shutdown and time steps,
 * and checks what voices and clips report. Time moves only when a test calls advance(), so a
 * position can be worked out as elapsed time times pitch. Messages land in a LogCapture, which
 * lets a test demand that a repaired value or a refused call is reported. The fixture shuts the
 * device down around each test, because an init() on a running device is ignored.
 */
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioVoice.h"
#include "tests/platform/audio/AudioTestUtil.h"

#include <gtest/gtest.h>

#include <limits>

namespace canopy {
namespace {

// One and a half samples at 22050 Hz, about 68 microseconds.
constexpr double kTol = 1.5 / 22050;

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { AudioDevice::get().shutdown(); }
    void TearDown() override { AudioDevice::get().shutdown(); }
    AudioDevice& dev = AudioDevice::get();
    test::LogCapture log;
};

TEST_F(DeviceTest, HeadlessTracksVoicesInSoftwareAndSaysSoundIsSilent) {
    EXPECT_FALSE(dev.init(true)); // no mixer runs
    EXPECT_EQ(dev.backend(), AudioBackend::Software);
    EXPECT_FALSE(dev.audible());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("silent"));
}

TEST_F(DeviceTest, WithoutASoundCardTheDeviceFallsBackToTheLoopback) {
    EXPECT_TRUE(dev.init(false));
    if (dev.backend() == AudioBackend::Device) GTEST_SKIP() << "this machine has a sound device";
    EXPECT_EQ(dev.backend(), AudioBackend::Loopback);
    EXPECT_TRUE(log.contains("no sound device"));
    EXPECT_TRUE(log.contains("silent"));
}

TEST_F(DeviceTest, ASecondInitIsIgnored) {
    dev.init(AudioBackend::Software);
    log.lines.clear();
    // A first init(true) returns false as well, so the message, with the log cleared just before,
    // is what proves the call was ignored.
    EXPECT_FALSE(dev.init(true));
    EXPECT_EQ(dev.backend(), AudioBackend::Software);
    EXPECT_TRUE(log.contains("ignored"));
}

TEST_F(DeviceTest, VoicesKeepTheirStateAcrossShutdownAndInit) {
    // Made before the mixer exists: clip and voice are adopted by init().
    auto clip = test::sineClip("tone", 1.0);
    AudioVoice playing, paused, idle;
    for (AudioVoice* v : {&playing, &paused, &idle}) {
        v->setClip(clip.get());
        v->setPitch(1.25f);
    }
    idle.setTimeSamples(500);
    playing.play();
    paused.play();
    // No backend exists yet, but the clock still counts: 0.2 s at pitch 1.25 puts both started
    // voices at 0.25 s.
    dev.advance(0.2);
    paused.pause();

    ASSERT_TRUE(dev.init(AudioBackend::Loopback));
    EXPECT_TRUE(playing.hasSource());
    EXPECT_NE(clip->buffer(), 0u);
    dev.advance(0.2);
    // 0.4 s in total at pitch 1.25; the 0.25 s from before init() were carried into the mixer.
    EXPECT_NEAR(playing.time(), 0.5, 2 * kTol);
    EXPECT_TRUE(paused.isPaused());
    EXPECT_NEAR(paused.time(), 0.25, 2 * kTol);
    EXPECT_EQ(idle.timeSamples(), 500);

    dev.shutdown();
    dev.shutdown(); // twice is harmless
    EXPECT_EQ(dev.backend(), AudioBackend::None);
    EXPECT_FALSE(playing.hasSource());
    EXPECT_EQ(clip->buffer(), 0u);
    EXPECT_NEAR(playing.time(), 0.5, 2 * kTol);
    dev.advance(0.2);
    EXPECT_TRUE(playing.isPlaying());
    // After shutdown the count goes on without a source: 0.6 s at pitch 1.25.
    EXPECT_NEAR(playing.time(), 0.75, 2 * kTol);
    EXPECT_FLOAT_EQ(playing.pitch(), 1.25f);
    EXPECT_TRUE(paused.isPaused());
    idle.play();
    dev.advance(0.04);
    // 0.04 s at pitch 1.25 is 0.05 s of clip, 1102.5 samples on top of the 500 set while idle.
    EXPECT_NEAR(double(idle.timeSamples()), 500 + 0.05 * 22050, 1.5);
}

TEST_F(DeviceTest, ABadTimeStepIsRefusedWithAMessage) {
    dev.init(true);
    auto clip = test::sineClip("tone", 1.0);
    AudioVoice v;
    v.setClip(clip.get());
    v.play();
    for (double bad : {-0.1, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        log.lines.clear();
        dev.advance(bad);
        EXPECT_TRUE(log.contains("advance")) << bad;
    }
    // The voice is playing, so a refused step that still moved the clock would show here.
    EXPECT_EQ(v.timeSamples(), 0);
}

TEST_F(DeviceTest, MasterGainIsClamped) {
    dev.init(true);
    dev.setMasterGain(3.f);
    EXPECT_FLOAT_EQ(dev.masterGain(), 1.f);
    dev.setMasterGain(-1.f);
    EXPECT_FLOAT_EQ(dev.masterGain(), 0.f);
    dev.setMasterGain(0.4f);
    EXPECT_FLOAT_EQ(dev.masterGain(), 0.4f);
    dev.setMasterGain(1.f);
}

TEST_F(DeviceTest, BadClipDataIsRepairedAndNamed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AudioClip noRate("noRate", std::vector<float>{0.1f, 0.2f}, 0);
    EXPECT_TRUE(noRate.empty());
    EXPECT_TRUE(log.contains("'noRate'"));
    AudioClip dirty("dirty", std::vector<float>{nan, 0.5f, 3.f, -2.f}, 22050);
    ASSERT_EQ(dirty.samples(), 4);
    // NaN becomes silence, while 3 and -2 are clamped to 1 and -1.
    EXPECT_EQ(dirty.data()[0], 0.f);
    EXPECT_EQ(dirty.data()[2], 1.f);
    EXPECT_EQ(dirty.data()[3], -1.f);
    EXPECT_TRUE(log.contains("'dirty'"));

    const int16_t pcm[] = {0, 16384, -32768};
    AudioClip fromPcm("pcm", std::span<const int16_t>(pcm), 11025);
    // 16-bit samples are scaled by 1/32768: 16384 gives 0.5 and -32768 gives exactly -1.
    EXPECT_FLOAT_EQ(fromPcm.data()[1], 0.5f);
    EXPECT_FLOAT_EQ(fromPcm.data()[2], -1.f);
    EXPECT_DOUBLE_EQ(fromPcm.length(), 3.0 / 11025);
}

TEST_F(DeviceTest, AClipAtAnotherRateKeepsClipTime) {
    dev.init(true);
    auto clip = test::sineClip("fast", 1.0, 44100);
    AudioVoice v;
    v.setClip(clip.get());
    v.play();
    dev.advance(0.3);
    EXPECT_NEAR(v.time(), 0.3, kTol);
    // 0.3 s is 13230 samples at this clip's own rate; 3 of them last as long as 1.5 at 22050 Hz.
    EXPECT_NEAR(double(v.timeSamples()), 0.3 * 44100, 3);
}

} // namespace
} // namespace canopy
