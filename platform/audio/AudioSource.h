#pragma once
// The scene's audio source: a component that plays one clip, named by its sound id.
//
// Fields (scene files, copies): clip (sound id, checked when the component awakes; a sound of the
// bank is fetched when the source first plays or is asked about its clip or time), volume,
// pitch, loop, playOnAwake. While running, change them through the setters, which reach the
// voice at once; play() also picks up values written to the fields directly.
//
// Playback follows AudioVoice (play resumes a paused source, restarts a playing one, and
// starts a stopped one from the position set since it stopped). With playOnAwake the source
// plays each time it becomes active and enabled; it stops whenever it is disabled or its
// object deactivated. playOnAwake is off by default: this game's sounds are started by code.
//
// Operations for callback lists: Play, Stop, Pause, UnPause.
#include <string>
#include <string_view>

#include "platform/audio/AudioVoice.h"
#include "platform/core/Component.h"

namespace canopy {

class AudioClip;

class AudioSource : public Component {
    CANOPY_COMPONENT(AudioSource)
public:
    std::string clip;
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool playOnAwake = false;
    // Music plays at the player's music volume, everything else at the effects volume.
    bool music = false;

    // Where sound ids are looked up; SoundBank::shared() unless a test or tool says otherwise.
    using ClipResolver = const AudioClip* (*)(std::string_view id);
    static void setClipResolver(ClipResolver resolver);

    void play();
    void stop();
    void pause();
    void unPause();
    // A source whose clip is not fetched yet has never played: stopped either way.
    bool isPlaying() const { return voice_.isPlaying(); }
    bool isPaused() const { return voice_.isPaused(); }

    // Looks the id up and holds that clip (stopping what played); an unknown id logs and
    // leaves the source without a clip.
    void setClip(std::string_view id);
    const AudioClip* audioClip() const { return held().clip(); }
    // The name of the clip held, empty when none.
    std::string_view clipName() const;

    void setVolume(float v);
    void setPitch(float p);
    void setLoop(bool l);

    double time() const { return voice_.time(); }
    int64_t timeSamples() const { return voice_.timeSamples(); }
    void setTime(double seconds) { voice_.setTime(seconds); }
    void setTimeSamples(int64_t sample) { voice_.setTimeSamples(sample); }

    const AudioVoice& voice() const { return voice_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    void resolve();
    void applyFields();
    // The voice with its clip fetched, for everything that depends on the clip.
    AudioVoice& held() const;

    // Mutable: fetching the clip on first use changes nothing a caller can see.
    mutable AudioVoice voice_;
    mutable std::string_view fetchPending_; // the bank's id (a literal) to fetch, empty when none
    bool resolved_ = false;
};

} // namespace canopy
