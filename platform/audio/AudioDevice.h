#pragma once
// The one audio output of the game, on OpenAL Soft.
//
// Three backends, tried in this order and picked once by init():
//   Device   - the default OpenAL device; sound is heard and plays in real time.
//   Loopback - ALC_SOFT_loopback: a mixer with no output. advance() renders (and drops) exactly
//              as many samples as the game clock moved, so positions follow game time. Used when
//              there is no sound card.
//   Software - no OpenAL at all: every voice tracks its own state and position in advance().
//              The game cannot tell it from the loopback apart from tiny rounding. Used headless
//              (nothing is heard, so nothing is mixed; a run is the same run every time), and
//              when the loopback cannot be had either.
// Before init() and after shutdown() the Software rules apply, so voices always work.
//
// Voices and clips register themselves here (intrusive lists, no allocation) so that init()
// can give them OpenAL sources and buffers late, and shutdown() can take them away while
// keeping each voice's state. Game thread only.
#include <AL/alc.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace canopy {

class AudioClip;
class AudioVoice;

enum class AudioBackend : uint8_t { None, Device, Loopback, Software };

std::string_view toString(AudioBackend b);

class AudioDevice {
public:
    static AudioDevice& get();

    // Opens the default device (the loopback when no device opens), or the software tracker when
    // `headless`. Returns true when an OpenAL mixer (device or loopback) runs; false when the
    // software tracker stands in. Either way the audio layer is usable. A second call is ignored.
    bool init(bool headless);
    // Starts with the named backend and falls back down the list above when it fails.
    bool init(AudioBackend wanted);

    // Moves playback on by `seconds` of game time (loopback and software voices); the real
    // device keeps its own time. Call once per frame with the frame's duration.
    void advance(double seconds);

    // Deletes every source and buffer and closes the device. Voices keep their state and
    // carry on under the software rules. Safe to call twice, or without init().
    void shutdown();

    AudioBackend backend() const { return backend_; }
    // True only when sound comes out of a speaker.
    bool audible() const { return backend_ == AudioBackend::Device; }
    // The loopback mixer's rate.
    static constexpr int kMixRate = 22050;

    // Listener gain over every voice, clamped to 0..1.
    void setMasterGain(float gain);
    float masterGain() const { return masterGain_; }
    // The gain of one mix group (0 effects, 1 music: AudioVoice::Group), clamped to 0..1 and
    // applied to every voice of the group at once.
    void setGroupGain(int group, float gain);
    float groupGain(int group) const;
    template <class G>
    float groupGain(G group) const { return groupGain(int(group)); }

    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

private:
    friend class AudioVoice;
    friend class AudioClip;

    AudioDevice() = default;
    ~AudioDevice() = default;

    bool openDevice();
    bool openLoopback();
    bool makeContextCurrent();
    void adoptAll();
    bool hasMixer() const { return context_ != nullptr; }

    void attach(AudioVoice* v);
    void detach(AudioVoice* v);
    // A voice whose software state turned to playing; it leaves the list by itself in advance()
    // once it stops or gets a source, or when it dies.
    void notePlaying(AudioVoice* v);
    void dropPlaying(AudioVoice* v);
    void attach(AudioClip* c);
    void detach(AudioClip* c);
    // Voices and clips sit on intrusive doubly linked lists (their prev_ and next_).
    template <class T>
    static void linkFront(T*& head, T* n);
    template <class T>
    static void unlink(T*& head, T* n);
    // 0 when OpenAL is not running or has no source left; the voice then tracks itself.
    unsigned makeSource();
    void releaseSource(unsigned source);
    bool float32Buffers() const { return float32_; }

    // The loopback's frames are mixed in batches, not as each frame comes: a source's position
    // is the same after one mix of n frames as after many that add up to n, and mixing alone
    // changes no state but a one-shot's end. So the owed frames are mixed before any source is
    // changed or its offset read (syncMixer), and before the earliest frame at which a playing
    // one-shot could end (the deadline); in between, states read the same as if every frame had
    // been mixed at once.
    void syncMixer();
    // A voice that may have started, or changed pitch or looping: its end may come sooner.
    void watch(const AudioVoice& v);
    void mixPending();
    void recomputeDeadline();

    AudioBackend backend_ = AudioBackend::None;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    void(ALC_APIENTRY* render_)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;
    double frameDebt_ = 0; // loopback frames owed to the game clock, below one
    int64_t pendingFrames_ = 0; // owed to the loopback and not mixed yet
    int64_t mixedFrames_ = 0;   // mixed since the loopback opened
    int64_t deadline_ = INT64_MAX; // in mixed frames: no playing one-shot ends before it
    std::vector<float> scratch_;
    float masterGain_ = 1.f;
    float groupGains_[2] = {1.f, 1.f};
    bool float32_ = false;
    bool warnedNoSource_ = false;
    AudioVoice* voices_ = nullptr;
    AudioVoice* playing_ = nullptr; // the voices that may play under the software rules
    AudioClip* clips_ = nullptr;
};

} // namespace canopy
