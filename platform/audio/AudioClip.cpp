#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioDevice.h"
#include "platform/base/Log.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

namespace canopy {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : m_name(std::move(name)), m_data(std::move(samples)), m_rate(sampleRate) {
    repair();
    AudioDevice::get().attach(this);
    upload();
}

AudioClip::AudioClip(std::string name, std::span<const int16_t> samples, int sampleRate)
    : m_name(std::move(name)), m_rate(sampleRate) {
    m_data.resize(samples.size());
    std::transform(samples.begin(), samples.end(), m_data.begin(),
                   [](int16_t s) { return float(s) / 32768.f; });
    repair();
    AudioDevice::get().attach(this);
    upload();
}

AudioClip::~AudioClip() {
    AudioDevice::get().detach(this);
    release();
}

void AudioClip::repair() {
    if (m_rate <= 0) {
        logLine("AudioClip '", m_name, "': sample rate ", m_rate,
                " is not positive; the clip is left empty");
        m_data.clear();
        m_rate = AudioDevice::kMixRate;
        return;
    }
    size_t bad = 0, loud = 0;
    for (float& s : m_data) {
        if (!std::isfinite(s)) {
            s = 0.f;
            ++bad;
        } else if (s > 1.f || s < -1.f) {
            s = std::clamp(s, -1.f, 1.f);
            ++loud;
        }
    }
    if (bad) logLine("AudioClip '", m_name, "': ", bad, " samples were not finite; set to 0");
    if (loud) logLine("AudioClip '", m_name, "': ", loud, " samples beyond -1..1; clamped");
}

void AudioClip::upload() {
    AudioDevice& dev = AudioDevice::get();
    if (m_buffer || m_data.empty() || !dev.hasMixer()) return;
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) {
        logLine("AudioClip '", m_name, "': OpenAL could not make a buffer; the clip will not play");
        return;
    }
    if (dev.float32Buffers()) {
        alBufferData(b, AL_FORMAT_MONO_FLOAT32, m_data.data(), ALsizei(m_data.size() * sizeof(float)),
                     m_rate);
    } else {
        std::vector<int16_t> pcm(m_data.size());
        std::transform(m_data.begin(), m_data.end(), pcm.begin(),
                       [](float s) { return int16_t(std::lround(s * 32767.f)); });
        alBufferData(b, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), m_rate);
    }
    if (alGetError() != AL_NO_ERROR) {
        logLine("AudioClip '", m_name, "': OpenAL refused the samples (", m_data.size(), " at ",
                m_rate, " Hz); the clip will not play");
        alDeleteBuffers(1, &b);
        return;
    }
    m_buffer = b;
}

void AudioClip::release() {
    if (!m_buffer) return;
    if (AudioDevice::get().hasMixer()) {
        ALuint b = m_buffer;
        alDeleteBuffers(1, &b);
    }
    m_buffer = 0;
}

} // namespace canopy
