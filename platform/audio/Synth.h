#pragma once
// The small synthesizer behind the sound bank: oscillators, filtered noise, a formant voice,
// drums and a step sequencer, all writing into a mono Track at 22050 Hz.
//
// Everything is deterministic: noise comes from a local xorshift generator with a fixed seed
// per sound, never from the game's Random, so every launch sounds the same and the game's
// stream is left alone. A looping Track adds whatever runs past its end back onto its start,
// so notes and tails cross the loop point without a click.
//
// Cost matters (the whole bank is built at start-up): sines come from a table, filter
// coefficients are refreshed every few samples during sweeps, and a decaying sound stops
// being rendered once it has faded below hearing.
#include <cstdint>
#include <string_view>
#include <vector>

namespace canopy::synth {

constexpr int kRate = 22050;

class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
    uint32_t bits() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    // -1..1
    float white() { return float(int32_t(bits())) * (1.f / 2147483648.f); }
    // lo..hi
    float range(float lo, float hi) { return lo + (hi - lo) * float(bits() >> 8) * (1.f / 16777215.f); }

private:
    uint32_t s_;
};

class Track {
public:
    Track(double seconds, bool loop);
    int64_t size() const { return int64_t(data_.size()); }
    double seconds() const { return double(data_.size()) / kRate; }
    bool loops() const { return loop_; }
    static int64_t index(double seconds);

    float* data() { return data_.data(); }
    const float* data() const { return data_.data(); }

    // Scales so that the loudest sample reaches `peak`.
    void normalize(float peak);
    // Adds `other` (rendered longer than this loop) with its overhang cross-faded over the
    // start, for sounds like filtered noise whose state cannot simply wrap.
    void foldIn(const Track& other, double fadeSeconds);
    std::vector<float> take() { return std::move(data_); }

private:
    std::vector<float> data_;
    bool loop_;
};

enum class Wave : uint8_t { Sine, Triangle, Square, Saw, Pulse };
enum class Filter : uint8_t { Low, Band, High };

// Linear attack, exponential decay (time to fall by e; 0 = no decay), linear release at the end.
struct Env {
    double attack = 0.005;
    double decay = 0;
    double release = 0.02;
};

struct Tone {
    double start = 0, dur = 0.2;
    double freq = 440, glideTo = 0; // exponential glide over dur; 0 = none
    Wave wave = Wave::Sine;
    float gain = 0.5f;
    Env env;
    double vibratoHz = 0, vibratoCents = 0;
    double lowpass = 0; // Hz, one pole; 0 = none
};

struct Hiss {
    double start = 0, dur = 0.2;
    float gain = 0.5f;
    Env env;
    Filter filter = Filter::Band;
    double cutoff = 1000, cutoffTo = 0; // exponential sweep over dur; 0 = none
    double q = 1;
};

// A sung vowel: a buzz through two formant filters, sliding from one vowel to another.
struct Vocal {
    double start = 0, dur = 0.3;
    double pitch = 300, pitchTo = 0;
    float gain = 0.5f;
    Env env;
    double f1 = 750, f1To = 0, f2 = 1200, f2To = 0;
    float breath = 0.15f;
    double vibratoHz = 5, vibratoCents = 20;
};

float sine(double cycles);
double midiHz(double midi);

void tone(Track& t, const Tone& p);
void hiss(Track& t, Noise& n, const Hiss& p);
void vocal(Track& t, Noise& n, const Vocal& p);

// For a looping track: a steady tone over the whole loop, cross-faded into itself (its
// frequency and vibrato rounded to whole cycles per loop), and a steady noise band folded
// over the loop point.
void sustain(Track& t, Tone p, double fade = 0.1);
void sustainHiss(Track& t, Noise& n, Hiss p, double fade = 0.25);

// Percussion, at time `at` seconds.
void kick(Track& t, Noise& n, double at, float gain);
void snare(Track& t, Noise& n, double at, float gain);
void hat(Track& t, Noise& n, double at, float gain, bool open = false);
void shaker(Track& t, Noise& n, double at, float gain);
void woodblock(Track& t, double at, float gain, double freq = 1100);
void taiko(Track& t, Noise& n, double at, float gain);
void tom(Track& t, double at, float gain, double freq);
void gong(Track& t, double at, float gain, double freq = 110);
void crash(Track& t, Noise& n, double at, float gain);

// Melodic instruments: one note at `at`, lasting `len` seconds.
void marimba(Track& t, double at, double len, double hz, float gain);
void pluck(Track& t, double at, double len, double hz, float gain);
void bell(Track& t, double at, double len, double hz, float gain);
void pad(Track& t, double at, double len, double hz, float gain);
void bass(Track& t, double at, double len, double hz, float gain);
void koto(Track& t, double at, double len, double hz, float gain);

// A diatonic or pentatonic scale rooted at a MIDI note.
struct Scale {
    int root;
    std::string_view steps; // semitone offsets as letters '0'..'9','a','b' (10, 11)
    int midi(int degree) const;
};
inline constexpr std::string_view kMajor = "024579b";
inline constexpr std::string_view kMinor = "023578a";
inline constexpr std::string_view kPentatonicMinor = "0357a";

// Melody text: space-separated tokens, one per step: a scale degree (may be negative), "."
// for a rest, "-" to hold the previous note. Calls note(step, lengthInSteps, degree).
template <class F>
void sequence(std::string_view text, F&& note);

// Drum text: one character per step: 'X' accent, 'x' normal, 'o' soft, anything else rest.
// Calls hit(step, velocity).
template <class F>
void rhythm(std::string_view text, F&& hit);

} // namespace canopy::synth

namespace canopy::synth {
template <class F>
void sequence(std::string_view text, F&& note) {
    int step = 0, start = -1, len = 0, degree = 0;
    auto flush = [&] {
        if (start >= 0) note(start, len, degree);
        start = -1;
    };
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) break;
        size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        const std::string_view tok = text.substr(i, j - i);
        if (tok == "-") {
            if (start >= 0) ++len;
        } else if (tok == ".") {
            flush();
        } else {
            flush();
            int v = 0, sign = 1;
            size_t k = 0;
            if (tok[0] == '-') sign = -1, k = 1;
            for (; k < tok.size(); ++k) v = v * 10 + (tok[k] - '0');
            start = step;
            len = 1;
            degree = sign * v;
        }
        ++step;
        i = j;
    }
    flush();
}

template <class F>
void rhythm(std::string_view text, F&& hit) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == 'X') hit(int(i), 1.f);
        else if (c == 'x') hit(int(i), 0.75f);
        else if (c == 'o') hit(int(i), 0.45f);
    }
}
} // namespace canopy::synth
