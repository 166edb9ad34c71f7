#pragma once
// One playing sound: the engine side of a scene audio source.
//
// Playback rules (the same on every backend):
// - play() while paused resumes from the paused position; while playing it restarts from 0;
//   while stopped it starts from the position given by setTime() since the stop (0 if none).
// - stop() stops and rewinds to 0. pause() only acts on a playing voice, unPause() only on
//   a paused one.
// - A voice that is not looping stops by itself at the end of its clip and rewinds to 0;
//   a looping one wraps.
// - Volume, pitch and loop belong to the voice and survive stop, play and clip changes.
// - time()/timeSamples() count clip samples, so pitch 2 moves them twice as fast.
// - Without a clip (or with an empty one) play() does nothing and the voice stays stopped.
//
// A voice takes its OpenAL source when it is made (or when the device opens later) and keeps
// it until it dies or the device shuts down: make voices at start-up; play, stop and the
// setters allocate nothing.
// Game thread only.
#include <cstdint>

namespace canopy {

class AudioClip;

class AudioVoice {
public:
    enum class State : uint8_t { Stopped, Playing, Paused };

    static constexpr float kMaxPitch = 3.f;

    AudioVoice();
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // Stops the voice, then holds `clip` (may be null). The clip must outlive its use here;
    // a clip that dies first takes itself off every voice.
    void setClip(const AudioClip* clip);
    const AudioClip* clip() const { return clip_; }

    void play();
    void stop();
    void pause();
    void unPause();

    State state() const;
    bool isPlaying() const { return state() == State::Playing; }
    bool isPaused() const { return state() == State::Paused; }

    // Clamped to 0..1 (callers compute fades that overshoot); NaN logs and reads as 0.
    void setVolume(float volume);
    float volume() const { return volume_; }

    // Clamped to 0..kMaxPitch; a negative or NaN pitch logs. 0 holds the position still.
    void setPitch(float pitch);
    float pitch() const { return pitch_; }

    void setLoop(bool loop);
    bool loop() const { return loop_; }

    // Position in the clip, seconds and samples.
    double time() const;
    int64_t timeSamples() const;
    // Positions outside the clip log and are clamped into it; whole samples only.
    void setTime(double seconds);
    void setTimeSamples(int64_t sample);

    // The mix group the voice plays in: its gain is its volume times the group's (the player's
    // music and effects volumes), which AudioDevice::setGroupGain changes for every voice at once.
    enum class Group : uint8_t { Effects, Music };
    void setGroup(Group g);
    Group group() const { return group_; }
    float gain() const;

    // True while an OpenAL source backs this voice (false: the software rules track it).
    bool hasSource() const { return source_ != 0; }

private:
    friend class AudioDevice;

    bool playable() const;
    void applySettings();
    void bindSource(unsigned source);
    unsigned unbindSource();
    void softAdvance(double seconds);
    void seek(int64_t sample, const char* where);
    void clipDying(const AudioClip* clip);

    const AudioClip* clip_ = nullptr;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool loop_ = false;
    Group group_ = Group::Effects;
    unsigned source_ = 0;
    // Software state, and for a sourced voice the position wanted by the next play from stop.
    State state_ = State::Stopped;
    double position_ = 0;
    AudioVoice* prev_ = nullptr;
    AudioVoice* next_ = nullptr;
    // On the device's list of voices that may be playing under the software rules, so that
    // advance() steps those few instead of every voice (most are stopped).
    AudioVoice* playPrev_ = nullptr;
    AudioVoice* playNext_ = nullptr;
    bool onPlayList_ = false;
};

} // namespace canopy
