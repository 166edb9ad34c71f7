/*
 * Keeps a sound's samples in memory and mirrors them in an OpenAL buffer while a mixer runs. Both
 * constructors repair the samples, join the device's list, then try to upload. With no mixer yet
 * the upload does nothing, and the device repeats it for every listed clip once one opens. Because
 * the samples stay in memory, a buffer released at shutdown can be made again.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioDevice.h"
#include "platform/base/Log.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

namespace canopy {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), data_(std::move(samples)), rate_(sampleRate) {
    repair();
    AudioDevice::get().attach(this);
    upload();
}

AudioClip::AudioClip(std::string name, std::span<const int16_t> samples, int sampleRate)
    : name_(std::move(name)), rate_(sampleRate) {
    data_.resize(samples.size());
    // -32768 becomes exactly -1 and 32767 just under 1, so repair() finds nothing to clamp here.
    std::transform(samples.begin(), samples.end(), data_.begin(),
                   [](int16_t s) { return float(s) / 32768.f; });
    repair();
    AudioDevice::get().attach(this);
    upload();
}

AudioClip::~AudioClip() {
    // Detaching comes first because it tells the voices that the clip is dying; OpenAL refuses to
    // delete a buffer that a source still uses.
    AudioDevice::get().detach(this);
    release();
}

void AudioClip::repair() {
    if (rate_ <= 0) {
        logLine("AudioClip '", name_, "': sample rate ", rate_,
                " is not positive; the clip is left empty");
        data_.clear();
        // A positive rate keeps length() from dividing by zero.
        rate_ = AudioDevice::kMixRate;
        return;
    }
    size_t bad = 0, loud = 0;
    for (float& s : data_) {
        if (!std::isfinite(s)) {
            s = 0.f;
            ++bad;
        } else if (s > 1.f || s < -1.f) {
            s = std::clamp(s, -1.f, 1.f);
            ++loud;
        }
    }
    if (bad) logLine("AudioClip '", name_, "': ", bad, " samples were not finite; set to 0");
    if (loud) logLine("AudioClip '", name_, "': ", loud, " samples beyond -1..1; clamped");
}

void AudioClip::upload() {
    AudioDevice& dev = AudioDevice::get();
    if (buffer_ || data_.empty() || !dev.hasMixer()) return;
    // Clears any older error, so the check below speaks for alGenBuffers alone.
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) {
        logLine("AudioClip '", name_, "': OpenAL could not make a buffer; the clip will not play");
        return;
    }
    if (dev.float32Buffers()) {
        alBufferData(b, AL_FORMAT_MONO_FLOAT32, data_.data(), ALsizei(data_.size() * sizeof(float)),
                     rate_);
    } else {
        std::vector<int16_t> pcm(data_.size());
        // Scaling by 32767 keeps 1.0 within int16_t; 32768 would overflow.
        std::transform(data_.begin(), data_.end(), pcm.begin(),
                       [](float s) { return int16_t(std::lround(s * 32767.f)); });
        alBufferData(b, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), rate_);
    }
    if (alGetError() != AL_NO_ERROR) {
        logLine("AudioClip '", name_, "': OpenAL refused the samples (", data_.size(), " at ",
                rate_, " Hz); the clip will not play");
        alDeleteBuffers(1, &b);
        return;
    }
    // Set only on success: after a failure it stays 0, and a later upload() may try again.
    buffer_ = b;
}

void AudioClip::release() {
    if (!buffer_) return;
    if (AudioDevice::get().hasMixer()) {
        ALuint b = buffer_;
        alDeleteBuffers(1, &b);
    }
    buffer_ = 0;
}

} // namespace canopy
