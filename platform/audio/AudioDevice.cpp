#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"
#include "platform/base/Log.h"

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
constexpr ALCint kContextAttrs[] = {ALC_MONO_SOURCES, kSources, ALC_STEREO_SOURCES, 0, 0};
constexpr ALCint kLoopbackAttrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,            AudioDevice::kMixRate,
                                     ALC_MONO_SOURCES,         kSources,
                                     ALC_STEREO_SOURCES,       0,
                                     0};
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
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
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
    return init(headless ? AudioBackend::Loopback : AudioBackend::Device);
}

bool AudioDevice::init(AudioBackend wanted) {
    if (m_backend != AudioBackend::None) {
        logLine("Audio: init ignored, already running on the ", toString(m_backend), " backend");
        return hasMixer();
    }
    if (wanted == AudioBackend::None) wanted = AudioBackend::Device;

    if (wanted == AudioBackend::Device) {
        if (openDevice()) {
            const ALCchar* name = alcGetString(m_device, ALC_DEVICE_SPECIFIER);
            logLine("Audio: playing on '", name ? name : "?", "'");
        } else {
            logLine("Audio: no sound device could be opened; sound is silent");
            wanted = AudioBackend::Loopback;
        }
    } else if (wanted == AudioBackend::Loopback) {
        logLine("Audio: headless; sound is silent");
    }
    if (wanted == AudioBackend::Loopback && !openLoopback()) {
        logLine("Audio: the OpenAL loopback mixer is unavailable too; sound is silent and "
                "voices are tracked in software");
        wanted = AudioBackend::Software;
    }
    m_backend = wanted;

    if (hasMixer()) {
        alDistanceModel(AL_NONE);
        alListenerf(AL_GAIN, m_masterGain);
        m_float32 = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
        m_warnedNoSource = false;
        adoptAll();
        alGetError();
    }
    return hasMixer();
}

bool AudioDevice::openDevice() {
    // OpenAL Soft's own log stays off unless asked for (ALSOFT_LOGLEVEL set by the user).
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    {
        QuietStderr quiet;
        m_device = alcOpenDevice(nullptr);
    }
    if (!m_device) return false;
    m_context = alcCreateContext(m_device, kContextAttrs);
    if (!m_context || alcMakeContextCurrent(m_context) != ALC_TRUE) {
        if (m_context) alcDestroyContext(m_context);
        alcCloseDevice(m_device);
        m_context = nullptr;
        m_device = nullptr;
        return false;
    }
    return true;
}

bool AudioDevice::openLoopback() {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return false;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    m_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !m_render) return false;

    m_device = open(nullptr);
    if (!m_device) return false;
    if (supported(m_device, kMixRate, ALC_MONO_SOFT, ALC_FLOAT_SOFT) == ALC_TRUE)
        m_context = alcCreateContext(m_device, kLoopbackAttrs);
    if (!m_context || alcMakeContextCurrent(m_context) != ALC_TRUE) {
        if (m_context) alcDestroyContext(m_context);
        alcCloseDevice(m_device);
        m_context = nullptr;
        m_device = nullptr;
        return false;
    }
    m_scratch.assign(kScratchFrames, 0.f);
    m_frameDebt = 0;
    return true;
}

void AudioDevice::adoptAll() {
    for (AudioClip* c = m_clips; c; c = c->m_next) c->upload();
    for (AudioVoice* v = m_voices; v; v = v->m_next)
        if (!v->m_source) v->bindSource(makeSource());
}

void AudioDevice::shutdown() {
    if (hasMixer()) {
        for (AudioVoice* v = m_voices; v; v = v->m_next) releaseSource(v->unbindSource());
        for (AudioClip* c = m_clips; c; c = c->m_next) c->release();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
    }
    if (m_device) alcCloseDevice(m_device);
    m_context = nullptr;
    m_device = nullptr;
    m_render = nullptr;
    m_scratch.clear();
    m_scratch.shrink_to_fit();
    m_frameDebt = 0;
    m_backend = AudioBackend::None;
}

void AudioDevice::advance(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        logLine("Audio: advance(", seconds, ") ignored; the time step must be a finite number >= 0");
        return;
    }
    for (AudioVoice* v = m_voices; v; v = v->m_next)
        if (!v->m_source) v->softAdvance(seconds);

    if (m_backend != AudioBackend::Loopback || !m_render) return;
    m_frameDebt += seconds * kMixRate;
    const double whole = std::floor(m_frameDebt);
    m_frameDebt -= whole;
    for (double left = whole; left > 0;) {
        const int n = int(std::min<double>(left, double(m_scratch.size())));
        m_render(m_device, m_scratch.data(), n);
        left -= n;
    }
}

void AudioDevice::setMasterGain(float gain) {
    if (std::isnan(gain)) {
        logLine("Audio: master gain NaN ignored");
        return;
    }
    m_masterGain = std::clamp(gain, 0.f, 1.f);
    if (hasMixer()) alListenerf(AL_GAIN, m_masterGain);
}

void AudioDevice::attach(AudioVoice* v) {
    v->m_prev = nullptr;
    v->m_next = m_voices;
    if (m_voices) m_voices->m_prev = v;
    m_voices = v;
}

void AudioDevice::detach(AudioVoice* v) {
    if (v->m_prev) v->m_prev->m_next = v->m_next;
    else if (m_voices == v) m_voices = v->m_next;
    if (v->m_next) v->m_next->m_prev = v->m_prev;
    v->m_prev = v->m_next = nullptr;
}

void AudioDevice::attach(AudioClip* c) {
    c->m_prev = nullptr;
    c->m_next = m_clips;
    if (m_clips) m_clips->m_prev = c;
    m_clips = c;
}

void AudioDevice::detach(AudioClip* c) {
    for (AudioVoice* v = m_voices; v; v = v->m_next) v->clipDying(c);
    if (c->m_prev) c->m_prev->m_next = c->m_next;
    else if (m_clips == c) m_clips = c->m_next;
    if (c->m_next) c->m_next->m_prev = c->m_prev;
    c->m_prev = c->m_next = nullptr;
}

unsigned AudioDevice::makeSource() {
    if (!hasMixer()) return 0;
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR || s == 0) {
        if (!m_warnedNoSource)
            logLine("Audio: OpenAL has no source left (", kSources,
                    " in use); further voices are tracked silently in software");
        m_warnedNoSource = true;
        return 0;
    }
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0.f, 0.f, 0.f);
    return s;
}

void AudioDevice::releaseSource(unsigned source) {
    if (!source || !hasMixer()) return;
    ALuint s = source;
    alDeleteSources(1, &s);
}

} // namespace canopy
