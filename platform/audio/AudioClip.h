#pragma once
// A mono sound: samples in -1..1 at a sample rate, uploaded to one OpenAL buffer when the
// mixer runs (at once, or when the device opens later) and never again per play.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace canopy {

class AudioClip {
public:
    // Bad data is repaired, not refused: a rate that is not positive gives an empty clip,
    // non-finite samples become 0 and samples beyond -1..1 are clamped; each logs one line
    // naming the clip.
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);
    AudioClip(std::string name, std::span<const int16_t> samples, int sampleRate);
    ~AudioClip();

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    int sampleRate() const { return rate_; }
    int64_t samples() const { return int64_t(data_.size()); }
    double length() const { return double(data_.size()) / rate_; }
    bool empty() const { return data_.empty(); }
    std::span<const float> data() const { return data_; }

    // The OpenAL buffer, 0 while no mixer runs.
    unsigned buffer() const { return buffer_; }

private:
    friend class AudioDevice;

    void repair();
    void upload();
    void release();

    std::string name_;
    std::vector<float> data_;
    int rate_ = 22050;
    unsigned buffer_ = 0;
    AudioClip* prev_ = nullptr;
    AudioClip* next_ = nullptr;
};

} // namespace canopy
