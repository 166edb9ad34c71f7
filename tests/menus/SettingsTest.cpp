// The sound settings: the switches say ON and OFF in words and show the stored state again when they
// come back on screen (the menu's and the pause screen's are two copies of one setting); the music
// and effects volumes are stored as 0 to 100 % and reach every voice of their group at once.
#include <gtest/gtest.h>

#include <memory>

#include "menus/ToggleButton.h"
#include "menus/VolumeSetting.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioVoice.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/store/Store.h"
#include "platform/tween/PanelTween.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/Frames.h"

using namespace canopy;

namespace {

void freshEngine() {
    registerEngineTypes();
    registerUiTypes();
    ToggleButton::staticType();
    VolumeSetting::staticType();
    Engine::get().reset();
    Store::get().clearForTest();
}

struct Switch {
    GameObject* object;
    ToggleButton* toggle;
    Text* word;
};

Switch makeSwitch(Scene& scene, const char* name, const char* key, bool keyMeansOff) {
    GameObject* o = scene.createObject(name);
    auto* t = o->addComponent<ToggleButton>();
    t->togglePref = key;
    t->toggleTween = scene.createObject("Knob", o)->addComponent<PanelTween>();
    t->toggleTween->duration = 0.f;
    t->stateLabel = scene.createObject("State", o)->addComponent<Text>();
    if (keyMeansOff) std::swap(t->onText, t->offText);
    return {o, t, t->stateLabel};
}

} // namespace

TEST(SoundSettings, SwitchesReadOnAndOffAndCopiesFollowTheStore) {
    freshEngine();
    Store::get().setInt("audio", 1);
    auto scene = std::make_unique<Scene>("settings", false);
    Switch sound = makeSwitch(*scene, "Sound", "audio", false);
    Switch music = makeSwitch(*scene, "Music", "music_off", true);
    Switch pauseSound = makeSwitch(*scene, "PauseSound", "audio", false);
    // A witness: the pause copy's "off" list flips it.
    auto* witness = scene->createObject("Witness")->addComponent<ToggleButton>();
    pauseSound.toggle->onToggleOff.add(witness, "toggleSwitch");
    Engine::get().setActiveScene(std::move(scene));
    test::frames(2);
    EXPECT_EQ(sound.word->text, "ON");
    EXPECT_EQ(music.word->text, "ON") << "music_off absent: the music plays";
    music.toggle->toggleSwitch();
    EXPECT_EQ(music.word->text, "OFF");
    EXPECT_EQ(Store::get().getInt("music_off", 0), 1);

    // Switched off on the menu while the pause screen's copy is hidden: shown again, it reads OFF
    // too, with its knob over, and without running its "off" list a second time.
    pauseSound.object->setActive(false);
    sound.toggle->toggleSwitch();
    EXPECT_EQ(sound.word->text, "OFF");
    pauseSound.object->setActive(true);
    test::frames(1);
    EXPECT_FALSE(pauseSound.toggle->toggleState);
    EXPECT_EQ(pauseSound.word->text, "OFF");
    EXPECT_FLOAT_EQ(pauseSound.toggle->toggleTween->factor(), 0.f);
    EXPECT_FALSE(witness->toggleState) << "its list did not run";
}

TEST(SoundSettings, VolumesAreStoredInStepsAndReachTheirGroupAtOnce) {
    freshEngine();
    AudioDevice::get().init(AudioBackend::Software);
    struct Stored {
        int value, reads;
    } stored[] = {{-5, 0}, {40, 40}, {250, 100}};
    for (const Stored& s : stored) {
        Store::get().setInt(VolumeSetting::kMusicKey, s.value);
        auto scene = std::make_unique<Scene>("volumes", false);
        auto* music = scene->createObject("Music")->addComponent<VolumeSetting>();
        music->volumePref = VolumeSetting::kMusicKey;
        music->music = true;
        music->valueLabel = scene->createObject("Value")->addComponent<Text>();
        Engine::get().setActiveScene(std::move(scene));
        test::frames(1);
        EXPECT_EQ(music->percent(), s.reads) << "stored " << s.value;
        EXPECT_EQ(music->valueLabel->text, std::to_string(s.reads) + " %");
    }

    auto scene = std::make_unique<Scene>("volumes", false);
    auto* music = scene->createObject("Music")->addComponent<VolumeSetting>();
    music->volumePref = VolumeSetting::kMusicKey;
    music->music = true;
    auto* effects = scene->createObject("Effects")->addComponent<VolumeSetting>();
    effects->volumePref = VolumeSetting::kEffectsKey;
    Store::get().setInt(VolumeSetting::kMusicKey, 100);
    Engine::get().setActiveScene(std::move(scene));
    test::frames(1);
    AudioVoice song, jump;
    song.setGroup(AudioVoice::Group::Music);
    song.setVolume(0.5f);
    jump.setVolume(0.8f);
    for (int i = 0; i < 3; ++i) music->quieter();
    EXPECT_EQ(Store::get().getInt(VolumeSetting::kMusicKey, -1), 70);
    EXPECT_FLOAT_EQ(song.gain(), 0.5f * 0.7f) << "the music at once";
    EXPECT_FLOAT_EQ(jump.gain(), 0.8f) << "the effects untouched";
    for (int i = 0; i < 12; ++i) effects->quieter();
    EXPECT_EQ(effects->percent(), 0);
    EXPECT_FLOAT_EQ(jump.gain(), 0.f);
    effects->louder();
    EXPECT_EQ(Store::get().getInt(VolumeSetting::kEffectsKey, -1), 10);
    EXPECT_FLOAT_EQ(jump.gain(), 0.08f);
    AudioDevice::get().setGroupGain(0, 1.f);
    AudioDevice::get().setGroupGain(1, 1.f);
}
