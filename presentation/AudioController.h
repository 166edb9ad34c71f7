#pragma once
// Plays every sound of the game by name. The sounds are audio sources prepared in the scene on seven
// category roots; a sound is addressed by the name of the clip its source holds. The persisted switch
// "audio" turns every play off.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/CallbackList.h"

namespace canopy {

class AudioSource;
class RunControl;

struct AudioItem {
    AudioSource* audioSource = nullptr;
    float defaultVolume = 1.f;
};

enum class Fade { In = 0, Out = 1 };

class AudioController : public Component {
    CANOPY_COMPONENT(AudioController)
public:
    GameObject* ambientsRoot = nullptr;
    GameObject* musicsRoot = nullptr;
    GameObject* shortsRoot = nullptr;
    GameObject* playerEffectsRoot = nullptr;
    GameObject* villainEffectsRoot = nullptr;
    GameObject* powerupsRoot = nullptr;
    GameObject* UiEffetcsRoot = nullptr;
    std::vector<AudioItem> ambients, musics, shorts, playerEffects, villainEffects, powerups, UiEffetcs;
    float fadeTime = 0.5f;
    bool footStepsTrig = false;
    AudioItem* footSteps = nullptr;

    void awake() override;
    void fixedUpdate() override { updateFootSteps(); }
    // The run controller, handed over when it is created (null when it goes): the current state
    // (which music a mute touches) and the runner (the footsteps).
    void connect(const RunControl* run) { run_ = run; }

    AudioItem* getAudoClip(std::string_view clipName);
    void playSound(std::string_view clipName, bool isFade);
    void playSoundPitched(std::string_view clipName, float pitch);
    void playSoundDelayed(std::string clipName, bool isFade, float delay);
    void stopSound(std::string_view clipName, bool isFade);
    void pauseSound(std::string_view clipName);
    // Every sound's clip fetched from the sound bank now (synthesized first if it is not yet): the
    // sources fetch theirs when they first play, which must not fall into a run.
    void fetchClips();
    void stopAllSounds();
    void muteGame(bool isMuted);
    void handlePause(bool isPaused);
    void returnToMainTheme() { playSound("MusicGameLoop", true); }
    void playRandomOuch();
    Task FadeAudio(AudioItem* audio, float timer, Fade fadeType);
    void updateFootSteps();

private:
    const RunControl* run_ = nullptr;
    Task delayedPlay(std::string clipName, bool isFade, float delay);
    std::vector<AudioItem>* lists_[7] = {&ambients, &musics, &shorts, &playerEffects, &villainEffects, &powerups, &UiEffetcs};
};

// Watches one audio source and runs a callback list once it has finished playing.
class AudioPlayListener : public Component {
    CANOPY_COMPONENT(AudioPlayListener)
public:
    AudioSource* audioSource = nullptr;
    CallbackList onAudioPlayingFinished;
    void update() override;
};

} // namespace canopy
