// The scene component on the loopback mixer, stepped by the engine's own frames.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/reflect/TypeInfo.h"
#include "tests/platform/audio/AudioTestUtil.h"
#include "tests/support/Frames.h"

#include <gtest/gtest.h>

namespace canopy {
namespace {

constexpr double kSourceTol = 2.0 / 22050;

std::unique_ptr<AudioClip>& testClip() {
    static std::unique_ptr<AudioClip> c;
    return c;
}
const AudioClip* lookup(std::string_view id) { return id == "tone" ? testClip().get() : nullptr; }

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAudioTypes();
        AudioDevice::get().shutdown();
        AudioDevice::get().init(true);
        testClip() = test::sineClip("tone", 1.0);
        AudioSource::setClipResolver(lookup);
        AudioSystem::get().install();
        Engine::get().reset();
    }
    void TearDown() override {
        Engine::get().reset();
        AudioSystem::get().uninstall();
        AudioSource::setClipResolver(nullptr);
        testClip().reset();
        AudioDevice::get().shutdown();
    }
    // A scene with one object carrying a source set up as a scene file would, brought alive.
    AudioSource* liveSource(const char* clip, bool playOnAwake) {
        auto scene = std::make_unique<Scene>("s", false);
        object = scene->createObject("Speaker");
        auto* src = object->addComponent<AudioSource>();
        src->clip = clip;
        src->volume = 0.5f;
        src->pitch = 2.f;
        src->loop = true;
        src->playOnAwake = playOnAwake;
        Engine::get().setActiveScene(std::move(scene));
        return src;
    }
    static void frames(int n) { test::frames(n); }

    test::LogCapture log;
    GameObject* object = nullptr;
};

TEST_F(AudioSourceTest, SceneFieldsReachTheVoiceAndTheFrameLoopMovesIt) {
    AudioSource* src = liveSource("tone", false);
    EXPECT_EQ(src->clipName(), "tone");
    EXPECT_FLOAT_EQ(src->voice().volume(), 0.5f);
    EXPECT_FLOAT_EQ(src->voice().pitch(), 2.f);
    EXPECT_TRUE(src->voice().loop());
    EXPECT_FALSE(src->isPlaying());

    src->play();
    frames(6); // 0.1 s at pitch 2
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.2, kSourceTol);
    frames(30); // looped past the 1 s clip
    EXPECT_NEAR(src->time(), 0.2, kSourceTol);

    src->setPitch(1.f);
    src->setVolume(3.f);
    EXPECT_FLOAT_EQ(src->pitch, 1.f);
    EXPECT_FLOAT_EQ(src->volume, 1.f);
    src->volume = 0.25f; // written directly: taken at the next play
    src->play();
    EXPECT_FLOAT_EQ(src->voice().volume(), 0.25f);
}

TEST_F(AudioSourceTest, PlayOnAwakeFollowsActivation) {
    AudioSource* src = liveSource("tone", true);
    EXPECT_TRUE(src->isPlaying());
    frames(6);
    object->setActive(false);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->timeSamples(), 0);
    object->setActive(true);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0, kSourceTol);
}

TEST_F(AudioSourceTest, AnUnknownIdIsNamedWithItsObject) {
    AudioSource* src = liveSource("PlayerOuch9", true);
    EXPECT_TRUE(log.contains("'Speaker'"));
    EXPECT_TRUE(log.contains("'PlayerOuch9'"));
    EXPECT_EQ(src->audioClip(), nullptr);
    EXPECT_EQ(src->clipName(), "");
    src->play();
    EXPECT_FALSE(src->isPlaying());
    src->setClip("tone");
    src->play();
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioSourceTest, CallbackListsReachItByName) {
    AudioSource* src = liveSource("tone", false);
    const TypeInfo* type = Registry::find("AudioSource");
    ASSERT_NE(type, nullptr);
    for (const char* f : {"clip", "volume", "pitch", "loop", "playOnAwake"}) EXPECT_NE(type->findField(f), nullptr) << f;
    const auto call = [&](const char* op) {
        const OpInfo* o = type->findOp(op, 0);
        ASSERT_NE(o, nullptr) << op;
        o->call(static_cast<Component*>(src), {});
    };
    call("Play");
    EXPECT_TRUE(src->isPlaying());
    call("Pause");
    EXPECT_TRUE(src->isPaused());
    call("UnPause");
    EXPECT_TRUE(src->isPlaying());
    call("Stop");
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, ACopyHasTheSettingsAndAVoiceOfItsOwn) {
    AudioSource* src = liveSource("tone", false);
    GameObject* copy = instantiate(*object);
    auto* twin = copy->getComponent<AudioSource>();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->clipName(), "tone");
    EXPECT_FLOAT_EQ(twin->voice().pitch(), 2.f);
    twin->play();
    EXPECT_TRUE(twin->isPlaying());
    EXPECT_FALSE(src->isPlaying());
}

std::vector<float> halfSecond(int variant) { return std::vector<float>(11025, 0.1f * float(variant + 1)); }

// The game's sources name sounds of the bank, which are fetched when first needed: what a
// source does and says is the same as when the clip was held from the start.
TEST_F(AudioSourceTest, BankSoundsBehaveAsIfHeldFromTheStart) {
    const SoundRecipe recipes[] = {{{"Low", SoundKind::Effect}, halfSecond, 0}, {{"High", SoundKind::Effect}, halfSecond, 1}};
    SoundBank::setRecipes(recipes);
    AudioSource::setClipResolver(nullptr);

    AudioSource* src = liveSource("Low", false);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FALSE(log.contains("no sound named"));
    src->clip = "High"; // written after the source woke: it keeps the sound it woke with
    src->setPitch(1.f);
    src->play();
    EXPECT_EQ(src->clipName(), "Low");
    EXPECT_EQ(src->audioClip()->data()[0], 0.1f);
    frames(6);
    EXPECT_NEAR(src->time(), 0.1, kSourceTol);
    src->setLoop(false);
    frames(30);
    EXPECT_FALSE(src->isPlaying()) << "a half-second clip has ended";

    // Not playing yet and asked about its clip and time.
    AudioSource* other = liveSource("High", false);
    EXPECT_EQ(other->timeSamples(), 0);
    EXPECT_EQ(other->clipName(), "High");
    EXPECT_EQ(other->audioClip()->samples(), 11025);

    // An id the bank does not have is reported when the source wakes, as before.
    AudioSource* unknown = liveSource("Nothing", false);
    EXPECT_TRUE(log.contains("no sound named 'Nothing'"));
    EXPECT_EQ(unknown->audioClip(), nullptr);
    SoundBank::setRecipes({});
}

} // namespace
} // namespace canopy
