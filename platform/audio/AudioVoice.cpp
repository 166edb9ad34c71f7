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

AudioVoice::~AudioVoice() {
    AudioDevice& dev = AudioDevice::get();
    dev.releaseSource(unbindSource());
    dev.detach(this);
}

bool AudioVoice::playable() const {
    if (!m_clip || m_clip->empty()) return false;
    return !m_source || m_clip->buffer() != 0;
}

void AudioVoice::applySettings() {
    alSourcef(m_source, AL_GAIN, m_volume);
    alSourcef(m_source, AL_PITCH, m_pitch);
    alSourcei(m_source, AL_LOOPING, m_loop ? AL_TRUE : AL_FALSE);
    alSourcei(m_source, AL_BUFFER, playable() ? ALint(m_clip->buffer()) : 0);
}

void AudioVoice::bindSource(unsigned source) {
    if (!source) return;
    m_source = source;
    applySettings();
    if (!playable()) {
        m_state = State::Stopped;
        m_position = 0;
        return;
    }
    if (m_state == State::Stopped) return; // m_position waits for the next play
    alSourcei(m_source, AL_SAMPLE_OFFSET, ALint(m_position));
    alSourcePlay(m_source);
    if (m_state == State::Paused) alSourcePause(m_source);
    m_position = 0;
}

unsigned AudioVoice::unbindSource() {
    if (!m_source) return 0;
    const State s = state();
    if (s != State::Stopped) {
        ALint offset = 0;
        alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
        m_position = offset;
    }
    m_state = s;
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    const unsigned source = m_source;
    m_source = 0;
    return source;
}

void AudioVoice::setClip(const AudioClip* clip) {
    stop();
    m_clip = clip;
    if (m_source) alSourcei(m_source, AL_BUFFER, playable() ? ALint(m_clip->buffer()) : 0);
}

void AudioVoice::clipDying(const AudioClip* clip) {
    if (m_clip == clip) setClip(nullptr);
}

void AudioVoice::play() {
    if (!playable()) return;
    if (m_source) {
        const State s = state();
        // OpenAL already resumes a paused source and restarts a playing one from 0.
        if (s == State::Stopped) alSourcei(m_source, AL_SAMPLE_OFFSET, ALint(m_position));
        alSourcePlay(m_source);
        m_position = 0;
        return;
    }
    if (m_state == State::Playing) m_position = 0;
    m_state = State::Playing;
}

void AudioVoice::stop() {
    if (m_source) alSourceStop(m_source);
    m_state = State::Stopped;
    m_position = 0;
}

void AudioVoice::pause() {
    if (m_source) alSourcePause(m_source); // OpenAL pauses only a playing source
    else if (m_state == State::Playing) m_state = State::Paused;
}

void AudioVoice::unPause() {
    if (state() != State::Paused) return;
    if (m_source) alSourcePlay(m_source);
    else m_state = State::Playing;
}

AudioVoice::State AudioVoice::state() const {
    if (!m_source) return m_state;
    ALint s = AL_STOPPED;
    alGetSourcei(m_source, AL_SOURCE_STATE, &s);
    if (s == AL_PLAYING) return State::Playing;
    if (s == AL_PAUSED) return State::Paused;
    return State::Stopped;
}

void AudioVoice::setVolume(float volume) {
    if (std::isnan(volume)) {
        logLine("AudioVoice '", clipName(m_clip), "': volume NaN; set to 0");
        volume = 0.f;
    }
    m_volume = std::clamp(volume, 0.f, 1.f);
    if (m_source) alSourcef(m_source, AL_GAIN, m_volume);
}

void AudioVoice::setPitch(float pitch) {
    if (!(pitch >= 0.f && pitch <= kMaxPitch)) {
        logLine("AudioVoice '", clipName(m_clip), "': pitch ", pitch, " outside 0..", kMaxPitch,
                "; clamped");
        pitch = std::isnan(pitch) ? 1.f : std::clamp(pitch, 0.f, kMaxPitch);
    }
    m_pitch = pitch;
    if (m_source) alSourcef(m_source, AL_PITCH, m_pitch);
}

void AudioVoice::setLoop(bool loop) {
    m_loop = loop;
    if (m_source) alSourcei(m_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

double AudioVoice::time() const {
    if (!m_clip || m_clip->empty()) return 0;
    if (m_source && state() != State::Stopped) {
        ALfloat sec = 0;
        alGetSourcef(m_source, AL_SEC_OFFSET, &sec);
        return sec;
    }
    return m_position / m_clip->sampleRate();
}

int64_t AudioVoice::timeSamples() const {
    if (!m_clip || m_clip->empty()) return 0;
    if (m_source && state() != State::Stopped) {
        ALint offset = 0;
        alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
        return offset;
    }
    return int64_t(m_position);
}

void AudioVoice::setTime(double seconds) {
    if (std::isnan(seconds)) {
        logLine("AudioVoice '", clipName(m_clip), "': setTime(NaN) ignored");
        return;
    }
    const double rate = m_clip ? m_clip->sampleRate() : AudioDevice::kMixRate;
    seek(int64_t(std::clamp(std::floor(seconds * rate), -1e15, 1e15)), "setTime");
}

void AudioVoice::setTimeSamples(int64_t sample) { seek(sample, "setTimeSamples"); }

void AudioVoice::seek(int64_t sample, const char* where) {
    if (!m_clip || m_clip->empty()) {
        logLine("AudioVoice: ", where, " on a voice without a clip ignored");
        return;
    }
    const int64_t last = m_clip->samples() - 1;
    if (sample < 0 || sample > last) {
        logLine("AudioVoice '", m_clip->name(), "': ", where, " to sample ", sample, " outside 0..",
                last, "; clamped");
        sample = std::clamp<int64_t>(sample, 0, last);
    }
    if (m_source && state() != State::Stopped) alSourcei(m_source, AL_SAMPLE_OFFSET, ALint(sample));
    else m_position = double(sample);
}

void AudioVoice::softAdvance(double seconds) {
    if (m_state != State::Playing || !m_clip || m_clip->empty()) return;
    const double n = double(m_clip->samples());
    m_position += seconds * m_clip->sampleRate() * m_pitch;
    if (m_position < n) return;
    if (m_loop) {
        m_position = std::fmod(m_position, n);
    } else {
        m_state = State::Stopped;
        m_position = 0;
    }
}

} // namespace canopy
