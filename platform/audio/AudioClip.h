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

    const std::string& name() const { return m_name; }
    int sampleRate() const { return m_rate; }
    int64_t samples() const { return int64_t(m_data.size()); }
    double length() const { return double(m_data.size()) / m_rate; }
    bool empty() const { return m_data.empty(); }
    std::span<const float> data() const { return m_data; }

    // The OpenAL buffer, 0 while no mixer runs.
    unsigned buffer() const { return m_buffer; }

private:
    friend class AudioDevice;

    void repair();
    void upload();
    void release();

    std::string m_name;
    std::vector<float> m_data;
    int m_rate = 22050;
    unsigned m_buffer = 0;
    AudioClip* m_prev = nullptr;
    AudioClip* m_next = nullptr;
};

} // namespace canopy
