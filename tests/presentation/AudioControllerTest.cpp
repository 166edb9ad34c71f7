/*
 * Checks how the audio controller looks up a clip by name and then plays, fades, stops or mutes
 * the source it finds. Each test builds its own silent scene through makeSounds, calls the
 * controller, and reads the result from the audio sources themselves. Fades need time to pass, so
 * those tests advance frames between the call and the check. The sound on/off setting lives in the
 * store, which is cleared for each scene.
 */
#include <gtest/gtest.h>

#include "game_flow/GameGlobals.h"
#include "game_flow/RegisterTypes.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/store/Store.h"
#include "presentation/AudioController.h"
#include "runner/Controller.h"
#include "tests/support/Frames.h"
#include "tests/support/LogCapture.h"

using namespace canopy;

namespace {
struct Sounds {
    Scene* scene;
    GameGlobals* globals;
    AudioController* audio;
    AudioSource* music;
    AudioSource* ambience;
    AudioSource* late; // a second source with the music's clip, in a later category
};

// A root carries one source per clip, so calling this repeatedly on the same object adds further
// sources. The default volume of 0.8 is also the level that the fade-in test expects to reach.
AudioSource* source(GameObject* root, const char* clip, float volume = 0.8f) {
    auto* s = root->addComponent<AudioSource>();
    s->clip = clip;
    s->volume = volume;
    return s;
}

// The three roots are assigned before the scene becomes active, so the controller has them from
// the start. No frame is run here, and the tests use the controller straight away. \"MusicStart\"
// is placed under both the music root and the UI root on purpose, to give the lookup two
// candidates.
Sounds makeSounds() {
    registerAllTypes();
    Store::get().clearForTest();
    Engine::get().reset();
    AudioDevice::get().init(true);
    AudioSystem::get().install();
    auto scene = std::make_unique<Scene>("sounds", false);
    Sounds w{};
    w.scene = scene.get();
    GameObject* ambients = scene->createObject("Ambients");
    GameObject* musics = scene->createObject("Musics");
    GameObject* ui = scene->createObject("Ui");
    w.ambience = source(ambients, "AmbianceJungle");
    w.music = source(musics, "MusicStart");
    source(musics, "MusicPause");
    w.late = source(ui, "MusicStart", 0.5f);
    GameObject* main = scene->createObject("Main");
    w.globals = main->addComponent<GameGlobals>();
    w.audio = main->addComponent<AudioController>();
    w.audio->ambientsRoot = ambients;
    w.audio->musicsRoot = musics;
    w.audio->UiEffetcsRoot = ui;
    Engine::get().setActiveScene(std::move(scene));
    return w;
}

using test::frames;
} // namespace

TEST(AudioControllerTest, TheLastMatchingSourceAnswers) {
    auto w = makeSounds();
    EXPECT_EQ(w.audio->getAudoClip("MusicStart")->audioSource, w.late);
    EXPECT_EQ(w.audio->getAudoClip("Nope"), nullptr);
}

// The setting is changed in the store while the sound is playing, without telling the controller.
// The stop that follows must still work, or a sound started earlier could not be silenced, while
// the next play must be refused.
TEST(AudioControllerTest, SoundSwitchOffPlaysNothingButStopsStillAct) {
    auto w = makeSounds();
    w.audio->playSound("AmbianceJungle", false);
    EXPECT_TRUE(w.ambience->isPlaying());
    Store::get().setInt("audio", 0);
    w.audio->stopSound("AmbianceJungle", false);
    EXPECT_FALSE(w.ambience->isPlaying());
    w.audio->playSound("AmbianceJungle", false);
    EXPECT_FALSE(w.ambience->isPlaying());
}

// Playing again does not cancel the stop already under way: the source still plays after 20
// frames, and after 40 the old fade has ended and stopped it.
TEST(AudioControllerTest, AFadeOutStillStopsASoundPlayedAgainMeanwhile) {
    auto w = makeSounds();
    w.audio->playSound("AmbianceJungle", false);
    w.audio->stopSound("AmbianceJungle", true);
    w.audio->playSound("AmbianceJungle", false);
    EXPECT_TRUE(w.ambience->isPlaying());
    frames(20);
    EXPECT_TRUE(w.ambience->isPlaying());
    frames(20); // past the 0.5 s fade
    EXPECT_FALSE(w.ambience->isPlaying());
}

TEST(AudioControllerTest, AFadeInRisesToTheDefaultVolume) {
    auto w = makeSounds();
    w.audio->playSound("AmbianceJungle", true);
    EXPECT_LT(w.ambience->volume, 0.1f);
    frames(15);
    EXPECT_GT(w.ambience->volume, 0.2f);
    EXPECT_LT(w.ambience->volume, 0.7f);
    frames(30);
    EXPECT_FLOAT_EQ(w.ambience->volume, 0.8f);
}

// The game state must be set before muting, because this is the behaviour during a run. The 40
// frames leave room for a fade-out. The music is checked on the UI source, since that is the one
// the name lookup picks for \"MusicStart\".
TEST(AudioControllerTest, MutingDuringARunStopsOnlyTheAmbience) {
    auto w = makeSounds();
    w.audio->playSound("AmbianceJungle", false);
    w.audio->playSound("MusicStart", false);
    w.globals->setCurrentGameState("OnGameRunning");
    w.audio->muteGame(true);
    frames(40);
    EXPECT_FALSE(w.ambience->isPlaying());
    EXPECT_TRUE(w.late->isPlaying());
}

TEST(AudioControllerTest, AMissingClipIsLoggedByName) {
    auto w = makeSounds();
    // The capture starts after the scene is built, so messages from the setup cannot add to the
    // single line expected.
    test::LogCapture capture;
    std::vector<std::string>& lines = capture.lines;
    w.audio->playSound("Nope", false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Audio clip not found:Nope");
}
