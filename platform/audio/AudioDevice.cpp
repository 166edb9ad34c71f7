/*
 * Runs the game's sound output and keeps voices and clips usable whether or not OpenAL is open.
 * init() settles on a backend, then hands buffers and sources to whatever registered earlier;
 * shutdown() takes them back in the reverse order. In between, advance() steps sourceless voices
 * itself and, on the loopback, turns game time into owed frames that are mixed late. Code that
 * changes or deletes a source calls syncMixer() first, so that the change lands at the right
 * frame.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"
#include "platform/base/Log.h"
#include "platform/base/Notices.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace canopy {
namespace {
// Enough for every pooled obstacle and every sound id at once; OpenAL Soft's default is 256.
constexpr ALCint kSources = 1024;
// Attribute and value pairs, closed by a single 0. No stereo sources are requested because clips
// are mono.
constexpr ALCint kContextAttrs[] = {ALC_MONO_SOURCES, kSources, ALC_STEREO_SOURCES, 0, 0};
// A loopback context must be told its output format. Mono float means one float per frame, which
// is how mixPending() sizes its use of scratch_.
constexpr ALCint kLoopbackAttrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,            AudioDevice::kMixRate,
                                     ALC_MONO_SOURCES,         kSources,
                                     ALC_STEREO_SOURCES,       0,
                                     0};
// The most frames rendered in one call, and the length of scratch_.
constexpr int kScratchFrames = 2048;

// ALSA and OpenAL Soft print their own lines to stderr while they look for a sound card; without
// one that is a screenful of noise before the game's single line. Their output goes nowhere while
// the device opens (the game's own log is not written in between).
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only if the old descriptor was saved, since otherwise stderr could not be
        // restored.
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        // Flushed before the switch back, so text still buffered from the quiet period goes to
        // /dev/null too.
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
} // namespace

std::string_view toString(AudioBackend b) {
    switch (b) {
    case AudioBackend::None: return "none";
    case AudioBackend::Device: return "device";
    case AudioBackend::Loopback: return "loopback";
    case AudioBackend::Software: return "software";
    }
    return "?";
}

AudioDevice& AudioDevice::get() {
    // Never freed: voices and clips held by other statics (scenes of the engine, the sound
    // bank) may be destroyed after this function's statics, and they detach from it then.
    static AudioDevice* device = new AudioDevice;
    // OpenAL is still closed at exit; voices alive after that carry on under the software rules.
    static const struct Closer {
        ~Closer() { device->shutdown(); }
    } closer;
    return *device;
}

bool AudioDevice::init(bool headless) {
    if (!headless) return init(AudioBackend::Device);
    // Nobody listens to a headless run: mixing samples only to drop them would cost it a sixth of its
    // time, and the software rules keep every voice's state and position just the same.
    if (backend_ == AudioBackend::None) logLine("Audio: headless; sound is silent");
    return init(AudioBackend::Software);
}

bool AudioDevice::init(AudioBackend wanted) {
    // Going on would overwrite device_ and context_ while they are open; shutdown() has to come
    // first to change backend.
    if (backend_ != AudioBackend::None) {
        logLine("Audio: init ignored, already running on the ", toString(backend_), " backend");
        return hasMixer();
    }
    if (wanted == AudioBackend::None) wanted = AudioBackend::Device;

    if (wanted == AudioBackend::Device) {
        if (openDevice()) {
            const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
            logLine("Audio: playing on '", name ? name : "?", "'");
        } else {
            logLine("Audio: no sound device could be opened; sound is silent");
            Notices::post("No sound device was found: the game plays without sound.");
            // Changing `wanted` lets the loopback test below pick up the failed device, and that
            // one can fall through to Software in turn.
            wanted = AudioBackend::Loopback;
        }
    } else if (wanted == AudioBackend::Loopback) {
        logLine("Audio: mixing without output; sound is silent");
    }
    if (wanted == AudioBackend::Loopback && !openLoopback()) {
        logLine("Audio: the OpenAL loopback mixer is unavailable too; sound is silent and "
                "voices are tracked in software");
        wanted = AudioBackend::Software;
    }
    backend_ = wanted;

    if (hasMixer()) {
        // Switches off distance attenuation; with the sources fixed at the listener, only gains
        // set the loudness.
        alDistanceModel(AL_NONE);
        alListenerf(AL_GAIN, masterGain_);
        // Settled before adoptAll() makes the clips upload, because float32Buffers() reports it.
        float32_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
        warnedNoSource_ = false;
        adoptAll();
        // Clears any error left by the set-up, so a later check does not take it for its own.
        alGetError();
    }
    return hasMixer();
}

// With a context made (or not) for device_: makes it current, or closes both and says so.
bool AudioDevice::makeContextCurrent() {
    // Expects device_ to be open. On failure the context goes before its device, and both pointers
    // end null, so hasMixer() stays false and init() can try the next backend.
    if (context_ && alcMakeContextCurrent(context_) == ALC_TRUE) return true;
    if (context_) alcDestroyContext(context_);
    alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    return false;
}

bool AudioDevice::openDevice() {
    // OpenAL Soft's own log stays off unless asked for (ALSOFT_LOGLEVEL set by the user).
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    {
        QuietStderr quiet;
        device_ = alcOpenDevice(nullptr);
    }
    if (!device_) return false;
    context_ = alcCreateContext(device_, kContextAttrs);
    if (!makeContextCurrent()) return false;
    return true;
}

bool AudioDevice::openLoopback() {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return false;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render_) return false;

    device_ = open(nullptr);
    if (!device_) return false;
    // An unsupported format leaves context_ null, which makeContextCurrent() treats as a failure
    // and closes the device.
    if (supported(device_, kMixRate, ALC_MONO_SOFT, ALC_FLOAT_SOFT) == ALC_TRUE)
        context_ = alcCreateContext(device_, kLoopbackAttrs);
    if (!makeContextCurrent()) return false;
    scratch_.assign(kScratchFrames, 0.f);
    frameDebt_ = 0;
    pendingFrames_ = mixedFrames_ = 0;
    deadline_ = INT64_MAX;
    return true;
}

void AudioDevice::adoptAll() {
    // Clips first, so that buffers are uploaded before voices get their sources.
    for (AudioClip* c = clips_; c; c = c->next_) c->upload();
    for (AudioVoice* v = voices_; v; v = v->next_)
        if (!v->source_) v->bindSource(makeSource());
}

void AudioDevice::shutdown() {
    if (hasMixer()) {
        // Sources go before buffers: OpenAL refuses to delete a buffer still attached to a source.
        // Both need the context, so it is closed last.
        for (AudioVoice* v = voices_; v; v = v->next_) releaseSource(v->unbindSource());
        for (AudioClip* c = clips_; c; c = c->next_) c->release();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    render_ = nullptr;
    scratch_.clear();
    scratch_.shrink_to_fit();
    frameDebt_ = 0;
    pendingFrames_ = mixedFrames_ = 0;
    deadline_ = INT64_MAX;
    backend_ = AudioBackend::None;
}

void AudioDevice::advance(double seconds) {
    // NaN or infinity would stick in frameDebt_ and has no valid conversion to int64_t.
    if (!std::isfinite(seconds) || seconds < 0) {
        logLine("Audio: advance(", seconds, ") ignored; the time step must be a finite number >= 0");
        return;
    }
    // Most voices (one per pooled obstacle) are stopped: only those on the playing list are stepped.
    for (AudioVoice* v = playing_; v;) {
        // Read before dropPlaying(), which clears the voice's links.
        AudioVoice* next = v->playNext_;
        if (!v->source_ && v->state_ == AudioVoice::State::Playing) v->softAdvance(seconds);
        if (v->source_ || v->state_ != AudioVoice::State::Playing) dropPlaying(v);
        v = next;
    }

    if (backend_ != AudioBackend::Loopback || !render_) return;
    // Carries the fraction over so that rounding never adds up. At 1/64 s a step is 344.53125
    // frames: the first call takes 344 and keeps 0.53125, the second takes 345 and keeps 0.0625.
    frameDebt_ += seconds * kMixRate;
    const double whole = std::floor(frameDebt_);
    frameDebt_ -= whole;
    pendingFrames_ += int64_t(whole);
    // With no one-shot playing the deadline is INT64_MAX, so frames just pile up until syncMixer()
    // needs them.
    if (mixedFrames_ + pendingFrames_ >= deadline_) {
        mixPending();
        recomputeDeadline();
    }
}

void AudioDevice::mixPending() {
    if (!render_) {
        pendingFrames_ = 0;
        return;
    }
    // Renders in pieces that fit scratch_: 5000 owed frames become 2048, 2048 and 904. Each piece
    // overwrites the last, as nobody hears it.
    while (pendingFrames_ > 0) {
        const int n = int(std::min<int64_t>(pendingFrames_, int64_t(scratch_.size())));
        render_(device_, scratch_.data(), n);
        pendingFrames_ -= n;
        mixedFrames_ += n;
    }
}

void AudioDevice::syncMixer() {
    if (pendingFrames_ > 0) mixPending();
    if (mixedFrames_ >= deadline_) recomputeDeadline();
}

void AudioDevice::watch(const AudioVoice& v) {
    // Only a one-shot with a source can end inside the mixer; loops and software voices set no
    // deadline.
    if (!render_ || !v.source_ || v.loop_ || !v.clip_ || v.clip_->empty()) return;
    ALint state = AL_STOPPED, offset = 0;
    alGetSourcei(v.source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) return;
    alGetSourcei(v.source_, AL_SAMPLE_OFFSET, &offset);
    // Clip samples per mixed frame, with room to spare for OpenAL's fixed-point step.
    const double step = double(v.pitch_) * v.clip_->sampleRate() / kMixRate * 1.01 + 1e-6;
    // Errs early on purpose. A clip of 22050 samples at 22050 Hz and pitch 1 gives a deadline
    // 21823 frames ahead, not 22050. Too early costs only another check; too late would let a
    // finished voice still read as playing. Near the end `left` drops to 0, so each advance() that
    // owes frames mixes them until the voice stops.
    const double left = double(v.clip_->samples() - offset) / step - 8.0;
    deadline_ = std::min(deadline_, mixedFrames_ + std::max<int64_t>(int64_t(std::max(left, 0.0)), 0));
}

// watch() can only pull the deadline closer, so moving it back means starting from INT64_MAX and
// asking every voice again.
void AudioDevice::recomputeDeadline() {
    deadline_ = INT64_MAX;
    for (const AudioVoice* v = voices_; v; v = v->next_) watch(*v);
}

float AudioDevice::groupGain(int group) const { return group == 1 ? groupGains_[1] : groupGains_[0]; }

void AudioDevice::setGroupGain(int group, float gain) {
    // std::clamp passes NaN through, so it is caught first and becomes full gain; setMasterGain()
    // keeps the old value instead.
    const float g = std::isnan(gain) ? 1.f : std::clamp(gain, 0.f, 1.f);
    groupGains_[group == 1 ? 1 : 0] = g;
    if (!hasMixer()) return;
    syncMixer();
    for (AudioVoice* v = voices_; v; v = v->next_)
        if (v->source_ && int(v->group_) == (group == 1 ? 1 : 0)) alSourcef(v->source_, AL_GAIN, v->gain());
}

void AudioDevice::setMasterGain(float gain) {
    if (std::isnan(gain)) {
        logLine("Audio: master gain NaN ignored");
        return;
    }
    // Stored even without a mixer; init() applies it when one opens.
    masterGain_ = std::clamp(gain, 0.f, 1.f);
    syncMixer();
    if (hasMixer()) alListenerf(AL_GAIN, masterGain_);
}

template <class T>
void AudioDevice::linkFront(T*& head, T* n) {
    n->prev_ = nullptr;
    n->next_ = head;
    if (head) head->prev_ = n;
    head = n;
}

// Constant time, with no search. A node that is on no list has null links and is not the head, so
// unlinking it changes nothing.
template <class T>
void AudioDevice::unlink(T*& head, T* n) {
    if (n->prev_) n->prev_->next_ = n->next_;
    else if (head == n) head = n->next_;
    if (n->next_) n->next_->prev_ = n->prev_;
    n->prev_ = n->next_ = nullptr;
}

void AudioDevice::attach(AudioVoice* v) { linkFront(voices_, v); }

void AudioDevice::detach(AudioVoice* v) {
    unlink(voices_, v);
    // A voice left on the playing list would be visited by advance() after its death.
    dropPlaying(v);
}

void AudioDevice::notePlaying(AudioVoice* v) {
    // Linking a voice twice would make it point to itself and advance() would loop forever.
    if (v->onPlayList_) return;
    v->onPlayList_ = true;
    v->playPrev_ = nullptr;
    v->playNext_ = playing_;
    if (playing_) playing_->playPrev_ = v;
    playing_ = v;
}

void AudioDevice::dropPlaying(AudioVoice* v) {
    // The flag is needed because a voice alone on the list has two null links, just like one that
    // is off it.
    if (!v->onPlayList_) return;
    if (v->playPrev_) v->playPrev_->playNext_ = v->playNext_;
    else playing_ = v->playNext_;
    if (v->playNext_) v->playNext_->playPrev_ = v->playPrev_;
    v->playPrev_ = v->playNext_ = nullptr;
    v->onPlayList_ = false;
}

void AudioDevice::attach(AudioClip* c) { linkFront(clips_, c); }

void AudioDevice::detach(AudioClip* c) {
    // The device keeps no record of which voices use a clip, so all of them are told.
    for (AudioVoice* v = voices_; v; v = v->next_) v->clipDying(c);
    unlink(clips_, c);
}

unsigned AudioDevice::makeSource() {
    if (!hasMixer()) return 0;
    // Drops older errors, so the test below speaks for alGenSources() alone.
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR || s == 0) {
        // Logged once per mixer start, as every further voice would fail the same way.
        if (!warnedNoSource_)
            logLine("Audio: OpenAL has no source left (", kSources,
                    " in use); further voices are tracked silently in software");
        warnedNoSource_ = true;
        return 0;
    }
    // Position is relative to the listener, so zero puts the source right at it.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0.f, 0.f, 0.f);
    return s;
}

void AudioDevice::releaseSource(unsigned source) {
    // Source 0 belongs to voices that track themselves, so callers can pass on whatever
    // unbindSource() returns.
    if (!source || !hasMixer()) return;
    syncMixer();
    ALuint s = source;
    alDeleteSources(1, &s);
}

} // namespace canopy
