/*
 * Runs one sound through either of two paths, chosen by whether source_ is nonzero. With an OpenAL
 * source, the source itself holds the playing state and offset; without one, state_ and position_
 * hold them and softAdvance moves them on. bindSource and unbindSource carry a sound from one path
 * to the other, so it goes on where it was. For a sourced voice position_ means something else:
 * the sample at which the next play from stop begins.
 */
#include "platform/audio/AudioVoice.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/base/Log.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace canopy {
namespace {
std::string_view clipName(const AudioClip* c) { return c ? std::string_view(c->name()) : "(no clip)"; }
} // namespace

AudioVoice::AudioVoice() {
    AudioDevice& dev = AudioDevice::get();
    dev.attach(this);
    bindSource(dev.makeSource());
}

// unbindSource gives 0 for a voice without a source. detach comes last because unbindSource can
// still pass a playing voice to notePlaying.
AudioVoice::~AudioVoice() {
    AudioDevice& dev = AudioDevice::get();
    dev.releaseSource(unbindSource());
    dev.detach(this);
}

// A sourced voice also needs an OpenAL buffer for its clip; the software path needs just the
// clip's length and rate.
bool AudioVoice::playable() const {
    if (!clip_ || clip_->empty()) return false;
    return !source_ || clip_->buffer() != 0;
}

float AudioVoice::gain() const { return volume_ * AudioDevice::get().groupGain(group_); }

void AudioVoice::setGroup(Group g) {
    group_ = g;
    if (source_) {
        AudioDevice::get().syncMixer();
        alSourcef(source_, AL_GAIN, gain());
    }
}

void AudioVoice::applySettings() {
    alSourcef(source_, AL_GAIN, gain());
    alSourcef(source_, AL_PITCH, pitch_);
    alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    alSourcei(source_, AL_BUFFER, playable() ? ALint(clip_->buffer()) : 0);
}

void AudioVoice::bindSource(unsigned source) {
    if (!source) return;
    AudioDevice::get().syncMixer();
    // Set before applySettings, which writes to source_, and before playable(), which checks the
    // buffer once there is a source.
    source_ = source;
    applySettings();
    if (!playable()) {
        state_ = State::Stopped;
        position_ = 0;
        return;
    }
    if (state_ == State::Stopped) return; // position_ waits for the next play
    // OpenAL pauses only a playing source, so a paused voice is started at its offset and paused
    // at once.
    alSourcei(source_, AL_SAMPLE_OFFSET, ALint(position_));
    alSourcePlay(source_);
    if (state_ == State::Paused) alSourcePause(source_);
    position_ = 0;
    AudioDevice::get().watch(*this);
}

unsigned AudioVoice::unbindSource() {
    if (!source_) return 0;
    AudioDevice::get().syncMixer();
    // Read while the source is still bound and running: state_ may be stale until now, and
    // stopping would lose the offset. A stopped voice keeps position_, its pending start.
    const State s = state();
    if (s != State::Stopped) {
        ALint offset = 0;
        alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
        position_ = offset;
    }
    state_ = s;
    if (s == State::Playing) AudioDevice::get().notePlaying(this);
    // OpenAL refuses to change the buffer of a playing or paused source, so the stop comes first.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    const unsigned source = source_;
    source_ = 0;
    return source;
}

void AudioVoice::setClip(const AudioClip* clip) {
    // Frees the source for a buffer change and drops a start position that belonged to the old
    // clip.
    stop();
    clip_ = clip;
    if (source_) alSourcei(source_, AL_BUFFER, playable() ? ALint(clip_->buffer()) : 0);
}

void AudioVoice::clipDying(const AudioClip* clip) {
    if (clip_ == clip) setClip(nullptr);
}

void AudioVoice::play() {
    if (!playable()) return;
    if (source_) {
        AudioDevice::get().syncMixer();
        const State s = state();
        // OpenAL already resumes a paused source and restarts a playing one from 0.
        if (s == State::Stopped) alSourcei(source_, AL_SAMPLE_OFFSET, ALint(position_));
        alSourcePlay(source_);
        // The start position serves one play: after the sound ends by itself, the next play begins
        // at 0.
        position_ = 0;
        AudioDevice::get().watch(*this);
        return;
    }
    // Paused and stopped voices start from position_ as it stands: one paused at sample 5000
    // resumes there.
    if (state_ == State::Playing) position_ = 0;
    state_ = State::Playing;
    AudioDevice::get().notePlaying(this);
}

void AudioVoice::stop() {
    if (source_) {
        AudioDevice::get().syncMixer();
        alSourceStop(source_);
    }
    state_ = State::Stopped;
    position_ = 0;
}

void AudioVoice::pause() {
    if (source_) {
        AudioDevice::get().syncMixer();
        alSourcePause(source_); // OpenAL pauses only a playing source
    }
    else if (state_ == State::Playing) state_ = State::Paused;
}

void AudioVoice::unPause() {
    if (state() != State::Paused) return;
    if (source_) {
        AudioDevice::get().syncMixer();
        alSourcePlay(source_);
        AudioDevice::get().watch(*this);
    } else {
        state_ = State::Playing;
        AudioDevice::get().notePlaying(this);
    }
}

AudioVoice::State AudioVoice::state() const {
    if (!source_) return state_;
    // A source that has not played yet reports AL_INITIAL, which falls through to Stopped.
    ALint s = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &s);
    if (s == AL_PLAYING) return State::Playing;
    if (s == AL_PAUSED) return State::Paused;
    return State::Stopped;
}

void AudioVoice::setVolume(float volume) {
    // Tested apart because NaN compares false with both bounds and would pass through the clamp.
    if (std::isnan(volume)) {
        logLine("AudioVoice '", clipName(clip_), "': volume NaN; set to 0");
        volume = 0.f;
    }
    volume_ = std::clamp(volume, 0.f, 1.f);
    if (source_) {
        AudioDevice::get().syncMixer();
        alSourcef(source_, AL_GAIN, gain());
    }
}

void AudioVoice::setPitch(float pitch) {
    // Written as a negated range so that NaN enters too. A pitch of 4 becomes 3, -1 becomes 0 and
    // NaN becomes 1.
    if (!(pitch >= 0.f && pitch <= kMaxPitch)) {
        logLine("AudioVoice '", clipName(clip_), "': pitch ", pitch, " outside 0..", kMaxPitch,
                "; clamped");
        pitch = std::isnan(pitch) ? 1.f : std::clamp(pitch, 0.f, kMaxPitch);
    }
    pitch_ = pitch;
    if (source_) {
        AudioDevice::get().syncMixer();
        alSourcef(source_, AL_PITCH, pitch_);
        AudioDevice::get().watch(*this);
    }
}

void AudioVoice::setLoop(bool loop) {
    loop_ = loop;
    if (source_) {
        AudioDevice::get().syncMixer();
        alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        AudioDevice::get().watch(*this);
    }
}

double AudioVoice::time() const {
    if (!clip_ || clip_->empty()) return 0;
    if (source_ && state() != State::Stopped) {
        AudioDevice::get().syncMixer();
        ALfloat sec = 0;
        alGetSourcef(source_, AL_SEC_OFFSET, &sec);
        return sec;
    }
    // Covers the software path and a stopped source, so a position set after a stop reads back
    // before play. Sample 11025 at a rate of 22050 gives 0.5 seconds.
    return position_ / clip_->sampleRate();
}

int64_t AudioVoice::timeSamples() const {
    if (!clip_ || clip_->empty()) return 0;
    if (source_ && state() != State::Stopped) {
        AudioDevice::get().syncMixer();
        ALint offset = 0;
        alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
        return offset;
    }
    return int64_t(position_);
}

void AudioVoice::setTime(double seconds) {
    if (std::isnan(seconds)) {
        logLine("AudioVoice '", clipName(clip_), "': setTime(NaN) ignored");
        return;
    }
    const double rate = clip_ ? clip_->sampleRate() : AudioDevice::kMixRate;
    // The clamp precedes the cast because converting an infinite or too large double to int64_t is
    // undefined. The bounds lie far outside real clips, so seek still sees and logs such a
    // position.
    seek(int64_t(std::clamp(std::floor(seconds * rate), -1e15, 1e15)), "setTime");
}

void AudioVoice::setTimeSamples(int64_t sample) { seek(sample, "setTimeSamples"); }

void AudioVoice::seek(int64_t sample, const char* where) {
    if (!clip_ || clip_->empty()) {
        logLine("AudioVoice: ", where, " on a voice without a clip ignored");
        return;
    }
    // The last valid position is one below the length: in a clip of 100 samples, a seek to 100
    // lands on 99.
    const int64_t last = clip_->samples() - 1;
    if (sample < 0 || sample > last) {
        logLine("AudioVoice '", clip_->name(), "': ", where, " to sample ", sample, " outside 0..",
                last, "; clamped");
        sample = std::clamp<int64_t>(sample, 0, last);
    }
    if (source_ && state() != State::Stopped) {
        AudioDevice::get().syncMixer();
        alSourcei(source_, AL_SAMPLE_OFFSET, ALint(sample));
        AudioDevice::get().watch(*this);
    } else {
        position_ = double(sample);
    }
}

void AudioVoice::softAdvance(double seconds) {
    if (state_ != State::Playing || !clip_ || clip_->empty()) return;
    const double n = double(clip_->samples());
    // position_ keeps fractions of a sample, so short steps add up without rounding loss. At a
    // rate of 22050 and pitch 2, 0.1 seconds adds 4410 samples.
    position_ += seconds * clip_->sampleRate() * pitch_;
    if (position_ < n) return;
    if (loop_) {
        // fmod copes with a step longer than the whole clip: position 2300 in a clip of 1000
        // samples wraps to 300.
        position_ = std::fmod(position_, n);
    } else {
        state_ = State::Stopped;
        position_ = 0;
    }
}

} // namespace canopy
