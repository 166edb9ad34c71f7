/*
 * Builds sounds by adding samples into a Track. tone, hiss and vocal do the generating: each
 * shapes its level with EnvRun and places samples through Writer, on top of what the track already
 * holds. The instruments further down are fixed settings layered from tone and hiss, while sustain
 * and sustainHiss fill a whole loop without a seam. Oscillators keep their phase in 32 bits with
 * 2^32 as one cycle, so integer overflow is the wrap to the next cycle. Layers simply sum and
 * nothing here limits them, so levels are settled by normalize.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace canopy::synth {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kInvRate = 1.0 / kRate;
// The top 12 bits of a phase choose one of 4096 table entries; the low 20 bits are the fraction
// between two entries.
constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;
constexpr int kFracBits = 32 - kTableBits;
constexpr float kFracScale = 1.f / float(1u << kFracBits);
constexpr double kPhaseOne = 4294967296.0; // one cycle of a 32-bit phase
// Below -60 dB the decay is lost under everything else and rendering stops.
constexpr double kSilentAfterDecays = 6.9;
// Swept filters are retuned once per this many samples, so that tan() is not needed for each one.
constexpr int kSweepRefresh = 16;

// The extra last entry repeats the start of the cycle, so that sineAt can read i + 1 at i = 4095.
// The static is built once even when several threads ask for it together.
const std::array<float, kTableSize + 1>& sineTable() {
    static const auto table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i) t[size_t(i)] = float(std::sin(2 * kPi * i / kTableSize));
        return t;
    }();
    return table;
}

// Phase 0x40000000 gives entry 1024 with fraction 0, a quarter cycle, where the sine is 1.
inline float sineAt(const float* table, uint32_t phase) {
    const uint32_t i = phase >> kFracBits;
    const float frac = float(phase & ((1u << kFracBits) - 1)) * kFracScale;
    return table[i] + (table[i + 1] - table[i]) * frac;
}

// Rounds off a waveform's jump within one sample on each side of the wrap, which reduces aliasing.
// t is the phase and dt the step per sample, both in cycles. The result runs from 0 up to 1 just
// before the wrap, and from -1 back to 0 after it. With dt 0 neither branch is taken, so nothing
// divides by zero.
inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0.f;
}

// inc must be the step really taken for this sample, since it sets the width of the edge
// correction. The triangle has no jumps and needs none.
template <Wave W>
inline float waveAt(const float* table, uint32_t phase, uint32_t inc) {
    if constexpr (W == Wave::Sine) {
        return sineAt(table, phase);
    } else {
        const float ph = float(phase) * float(1.0 / kPhaseOne);
        const float dt = float(inc) * float(1.0 / kPhaseOne);
        if constexpr (W == Wave::Triangle) {
            return 4 * std::abs(ph - 0.5f) - 1;
        } else if constexpr (W == Wave::Saw) {
            return 2 * ph - 1 - polyBlep(ph, dt);
        } else if constexpr (W == Wave::Square) {
            // Shifting by half a cycle brings the falling edge at 0.5 to the wrap, where polyBlep
            // works.
            const float p2 = float(uint32_t(phase + 0x80000000u)) * float(1.0 / kPhaseOne);
            return (ph < 0.5f ? 1.f : -1.f) + polyBlep(ph, dt) - polyBlep(p2, dt);
        } else {
            // Three quarters of a cycle added to the falling edge at 0.25 lands on the wrap.
            const float p2 = float(uint32_t(phase + 0xC0000000u)) * float(1.0 / kPhaseOne);
            // a 25% pulse sits at -0.5 on average
            return (ph < 0.25f ? 1.f : -1.f) + polyBlep(ph, dt) - polyBlep(p2, dt) + 0.5f;
        }
    }
}

// Per-sample envelope, stepped incrementally.
class EnvRun {
public:
    // Attack and release last at least one sample, so their inverses are finite. A decay may end
    // the sound before dur: attack 0.001 and decay 0.1 stop it at 0.691 s. The release counts back
    // from that final length and is never longer than it.
    EnvRun(const Env& e, double dur) {
        attack_ = std::max<int64_t>(1, Track::index(e.attack));
        length_ = Track::index(dur);
        if (e.decay > 0) {
            factor_ = float(std::exp(-kInvRate / e.decay));
            length_ = std::min(length_, Track::index(e.attack + e.decay * kSilentAfterDecays));
        }
        release_ = std::min(std::max<int64_t>(1, Track::index(e.release)), std::max<int64_t>(1, length_));
        invAttack_ = 1.f / float(attack_);
        invRelease_ = 1.f / float(release_);
    }
    int64_t length() const { return length_; }
    // Call it once per sample with i rising from 0: the decay lives in level_ and moves on with
    // each call after the attack, whatever i says.
    float at(int64_t i) {
        float a = level_;
        if (i < attack_) a *= float(i) * invAttack_;
        else level_ *= factor_;
        const int64_t left = length_ - i;
        if (left < release_) a *= float(left) * invRelease_;
        return a;
    }

private:
    int64_t attack_ = 1, release_ = 1, length_ = 0;
    float invAttack_ = 1, invRelease_ = 1;
    float level_ = 1, factor_ = 1;
};

// Walks a track from a start index, wrapping on a loop, dropping what falls outside otherwise.
class Writer {
public:
    Writer(Track& t, int64_t at) : data_(t.data()), size_(t.size()), loop_(t.loops()), at_(at) {
        // The second modulo brings negative starts into range: -100 in a track of 1000 samples
        // becomes 900.
        if (loop_) at_ = ((at % size_) + size_) % size_;
    }
    // How many of `n` samples can land at all.
    int64_t reach(int64_t n) const { return loop_ ? n : std::max<int64_t>(0, std::min(n, size_ - at_)); }
    // Without a loop the upper end is not checked here, so callers put no more samples than
    // reach() allowed. Samples before index 0 are counted but dropped: 300 samples from -100 leave
    // 200 in the track.
    void put(float v) {
        if (loop_) {
            data_[at_] += v;
            if (++at_ == size_) at_ = 0;
        } else {
            if (at_ >= 0) data_[at_] += v;
            ++at_;
        }
    }

private:
    float* data_;
    int64_t size_;
    bool loop_;
    int64_t at_;
};

// Zavalishin's state-variable filter: stable at any cutoff, cheap to retune.
class Svf {
public:
    // The cutoff stays below half the sample rate, where tan() would run off to infinity. The
    // integrator states are left alone, so retuning in mid-sound does not restart the filter.
    void tune(double hz, double q) {
        hz = std::clamp(hz, 20.0, 0.45 * kRate);
        const double g = std::tan(kPi * hz * kInvRate);
        const double k = 1.0 / std::max(q, 0.05);
        const double a1 = 1.0 / (1.0 + g * (g + k));
        k_ = float(k);
        a1_ = float(a1);
        a2_ = float(g * a1);
        a3_ = float(g * g * a1);
    }
    // Call it once per sample, as it advances both integrators. Scaling the band output by k_
    // keeps its peak gain at 1 for any q; the high output is the input minus the band and low
    // parts.
    float run(float x, Filter f) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (f) {
        case Filter::Low: return v2;
        case Filter::Band: return k_ * v1;
        case Filter::High: return x - k_ * v1 - v2;
        }
        return 0.f;
    }

private:
    float k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// The factor per sample that leads from one value to the other in n steps: 200 to 100 in 2 steps
// gives 0.7071, so 200, 141.4, 100. A target of 0 means no sweep.
double sweepRatio(double from, double to, int64_t n) {
    if (to <= 0 || from <= 0 || n <= 0) return 1;
    return std::pow(to / from, 1.0 / double(n));
}

// Wave and vibrato are template parameters, so the choice is made outside the sample loop.
template <Wave W, bool Vibrato>
void toneLoop(Track& t, const Tone& p) {
    EnvRun env(p.env, p.dur);
    Writer out(t, Track::index(p.start));
    const int64_t n = out.reach(env.length());
    const float* table = sineTable().data();
    // The glide spans the whole dur, so a tone that its decay ends early stops short of glideTo.
    const double ratio = sweepRatio(p.freq, p.glideTo, Track::index(p.dur));
    // 0.693147 is ln 2, which turns small cent values into a frequency ratio: 10 cents give about
    // 0.0058.
    const float vibDepth = float(p.vibratoCents / 1200.0 * 0.693147);
    const uint32_t vibInc = uint32_t(p.vibratoHz * kInvRate * kPhaseOne);
    // Coefficient of a one-pole lowpass; 1 makes lp equal to x, so the filter drops out.
    const float lpA = p.lowpass > 0 ? float(1 - std::exp(-2 * kPi * p.lowpass * kInvRate)) : 1.f;
    double inc = p.freq * kInvRate * kPhaseOne;
    uint32_t phase = 0, vib = 0;
    float lp = 0;
    for (int64_t i = 0; i < n; ++i) {
        uint32_t step = uint32_t(inc);
        if constexpr (Vibrato) {
            step = uint32_t(inc * (1 + vibDepth * sineAt(table, vib)));
            vib += vibInc;
        }
        const float x = waveAt<W>(table, phase, step);
        phase += step;
        inc *= ratio;
        lp += lpA * (x - lp);
        out.put(lp * env.at(i) * p.gain);
    }
}
} // namespace

// Even a zero length gives one sample, so Writer never takes a modulo by 0.
Track::Track(double seconds, bool loop)
    : data_(size_t(std::max<int64_t>(1, index(seconds))), 0.f), loop_(loop) {}

int64_t Track::index(double seconds) { return int64_t(std::llround(seconds * kRate)); }

void Track::normalize(float peak) {
    float top = 0;
    for (float s : data_) top = std::max(top, std::abs(s));
    // A silent track stays as it is, which also avoids dividing by 0.
    if (top <= 0) return;
    const float k = peak / top;
    for (float& s : data_) s *= k;
}

// Lays a longer recording over this track and blends what runs past the end into the beginning. At
// the loop point the last sample is then followed by the one that came next in the recording.
void Track::foldIn(const Track& other, double fadeSeconds) {
    const int64_t n = size();
    // The fade cannot be longer than the overhang, which keeps the read at n + i inside the other
    // track.
    const int64_t fade = std::min(Track::index(fadeSeconds), std::max<int64_t>(0, other.size() - n));
    const int64_t body = std::min(n, other.size());
    for (int64_t i = 0; i < body; ++i) {
        float v = other.data_[size_t(i)];
        if (i < fade) {
            const double w = double(i) / double(fade);
            // Square-root weights keep the power even when the two parts are unrelated, as with
            // noise.
            v = float(v * std::sqrt(w) + other.data_[size_t(n + i)] * std::sqrt(1 - w));
        }
        data_[size_t(i)] += v;
    }
}

// The argument is in cycles, not radians. Floor handles negatives: -0.25 becomes 0.75, giving -1.
float sine(double cycles) {
    const double f = cycles - std::floor(cycles);
    return sineAt(sineTable().data(), uint32_t(f * kPhaseOne));
}

// Note 69 is 440 Hz and each 12 notes double it, so 81 is 880 Hz.
double midiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Degrees may lie outside one octave on either side; steps must not be empty.
int Scale::midi(int degree) const {
    const int n = int(steps.size());
    int oct = degree / n;
    int idx = degree % n;
    // Division truncates towards zero, so negatives need this correction: degree -1 of 7 steps
    // becomes step 6 one octave down.
    if (idx < 0) idx += n, --oct;
    const char c = steps[size_t(idx)];
    // Each step is one character of semitones: '0' to '9', then 'a' for 10 and 'b' for 11.
    const int semis = c <= '9' ? c - '0' : c - 'a' + 10;
    return root + 12 * oct + semis;
}

template <bool Vibrato>
void toneOf(Track& t, const Tone& p) {
    switch (p.wave) {
    case Wave::Sine: return toneLoop<Wave::Sine, Vibrato>(t, p);
    case Wave::Triangle: return toneLoop<Wave::Triangle, Vibrato>(t, p);
    case Wave::Square: return toneLoop<Wave::Square, Vibrato>(t, p);
    case Wave::Saw: return toneLoop<Wave::Saw, Vibrato>(t, p);
    case Wave::Pulse: return toneLoop<Wave::Pulse, Vibrato>(t, p);
    }
}

void tone(Track& t, const Tone& p) {
    if (p.vibratoCents > 0 && p.vibratoHz > 0) toneOf<true>(t, p);
    else toneOf<false>(t, p);
}

void hiss(Track& t, Noise& noise, const Hiss& p) {
    EnvRun env(p.env, p.dur);
    Writer out(t, Track::index(p.start));
    const int64_t n = out.reach(env.length());
    const double ratio = sweepRatio(p.cutoff, p.cutoffTo, Track::index(p.dur));
    // The cutoff moves once per kSweepRefresh samples, so the factor per sample is raised to that
    // power.
    const double stepRatio = std::pow(ratio, kSweepRefresh);
    Svf svf;
    double cutoff = p.cutoff;
    svf.tune(cutoff, p.q);
    for (int64_t i = 0; i < n; ++i) {
        if (ratio != 1 && i % kSweepRefresh == 0) {
            svf.tune(cutoff, p.q);
            cutoff *= stepRatio;
        }
        out.put(svf.run(noise.white(), p.filter) * env.at(i) * p.gain);
    }
}

// A saw buzz with breath noise runs through two band filters side by side, whose centres f1 and f2
// glide separately from the pitch.
void vocal(Track& t, Noise& noise, const Vocal& p) {
    EnvRun env(p.env, p.dur);
    Writer out(t, Track::index(p.start));
    const int64_t n = out.reach(env.length());
    const int64_t total = Track::index(p.dur);
    const float* table = sineTable().data();
    const double pr = sweepRatio(p.pitch, p.pitchTo, total);
    const double r1 = std::pow(sweepRatio(p.f1, p.f1To, total), kSweepRefresh);
    const double r2 = std::pow(sweepRatio(p.f2, p.f2To, total), kSweepRefresh);
    const float vibDepth = float(p.vibratoCents / 1200.0 * 0.693147);
    const uint32_t vibInc = uint32_t(p.vibratoHz * kInvRate * kPhaseOne);
    Svf a, b;
    double f1 = p.f1, f2 = p.f2, inc = p.pitch * kInvRate * kPhaseOne;
    uint32_t phase = 0, vib = 0;
    for (int64_t i = 0; i < n; ++i) {
        if (i % kSweepRefresh == 0) {
            a.tune(f1, 5);
            b.tune(f2, 7);
            f1 *= r1;
            f2 *= r2;
        }
        const uint32_t step = uint32_t(inc * (1 + vibDepth * sineAt(table, vib)));
        vib += vibInc;
        inc *= pr;
        const float buzz = waveAt<Wave::Saw>(table, phase, step);
        phase += step;
        const float src = buzz + p.breath * noise.white();
        const float y = a.run(src, Filter::Band) + 0.6f * b.run(src, Filter::Band);
        out.put(y * env.at(i) * p.gain);
    }
}

// On a looping track the start before 0 wraps, so the attack lies over the release in the last
// fade seconds. The two linear ramps add up to a steady level, provided both ends are in phase.
void sustain(Track& t, Tone p, double fade) {
    const double len = t.seconds();
    p.start = -fade;
    p.dur = len + fade;
    p.env = {.attack = fade, .decay = 0, .release = fade};
    p.glideTo = 0;
    // Whole cycles per loop make the phases meet: 100.3 Hz over 2 s is 200.6 cycles, rounded to
    // 201, so 100.5 Hz. The vibrato is rounded likewise and may drop to 0.
    p.freq = std::max(1.0, std::round(p.freq * len)) / len;
    p.vibratoHz = std::round(p.vibratoHz * len) / len;
    tone(t, p);
}

// Noise has no cycle to fit to the loop, so a longer stretch is rendered and its overhang folded
// in.
void sustainHiss(Track& t, Noise& n, Hiss p, double fade) {
    // The extra 0.05 s keeps the 0.01 s release out of the part that foldIn reads.
    Track longer(t.seconds() + fade + 0.05, false);
    p.start = 0;
    p.dur = longer.seconds();
    p.env = {.attack = 0.001, .decay = 0, .release = 0.01};
    p.cutoffTo = 0;
    hiss(longer, n, p);
    t.foldIn(longer, fade);
}

// The tone's fall from 150 to 42 Hz makes the thump; 20 ms of high noise adds the click.
void kick(Track& t, Noise& n, double at, float gain) {
    tone(t, {.start = at, .dur = 0.35, .freq = 150, .glideTo = 42, .gain = gain,
             .env = {.attack = 0.002, .decay = 0.09, .release = 0.02}});
    hiss(t, n, {.start = at, .dur = 0.02, .gain = gain * 0.3f, .env = {0.001, 0.005, 0.005},
                .filter = Filter::High, .cutoff = 3000});
}

void snare(Track& t, Noise& n, double at, float gain) {
    hiss(t, n, {.start = at, .dur = 0.22, .gain = gain * 0.9f, .env = {0.001, 0.06, 0.03},
                .filter = Filter::Band, .cutoff = 2200, .q = 0.6});
    tone(t, {.start = at, .dur = 0.12, .freq = 200, .glideTo = 160, .wave = Wave::Triangle,
             .gain = gain * 0.5f, .env = {0.001, 0.04, 0.02}});
}

void hat(Track& t, Noise& n, double at, float gain, bool open) {
    hiss(t, n, {.start = at, .dur = open ? 0.3 : 0.06, .gain = gain, .env = {0.001, open ? 0.1 : 0.018, 0.01},
                .filter = Filter::High, .cutoff = 7000, .q = 0.8});
}

void shaker(Track& t, Noise& n, double at, float gain) {
    // The 12 ms attack, against 1 ms for the hat, softens the onset.
    hiss(t, n, {.start = at, .dur = 0.08, .gain = gain, .env = {0.012, 0.025, 0.02},
                .filter = Filter::Band, .cutoff = 6500, .q = 1.2});
}

void woodblock(Track& t, double at, float gain, double freq) {
    tone(t, {.start = at, .dur = 0.1, .freq = freq, .gain = gain, .env = {0.001, 0.03, 0.01}});
    tone(t, {.start = at, .dur = 0.05, .freq = freq * 2.7, .gain = gain * 0.3f, .env = {0.001, 0.012, 0.01}});
}

void taiko(Track& t, Noise& n, double at, float gain) {
    tone(t, {.start = at, .dur = 0.6, .freq = 95, .glideTo = 62, .gain = gain, .env = {0.002, 0.22, 0.05}});
    hiss(t, n, {.start = at, .dur = 0.08, .gain = gain * 0.4f, .env = {0.001, 0.03, 0.02},
                .filter = Filter::Low, .cutoff = 500});
}

// The pitch falls to 0.65 of its start, so 200 Hz ends at 130 Hz.
void tom(Track& t, double at, float gain, double freq) {
    tone(t, {.start = at, .dur = 0.35, .freq = freq, .glideTo = freq * 0.65, .gain = gain,
             .env = {0.002, 0.12, 0.03}});
}

void gong(Track& t, double at, float gain, double freq) {
    // Ratios that are not whole numbers give the metallic sound. Higher partials die sooner: the
    // decay is 1.2 s for the first and 0.4 s for the fifth.
    static constexpr double partial[] = {1.0, 1.47, 2.09, 2.56, 3.37};
    static constexpr float level[] = {1.f, 0.6f, 0.45f, 0.3f, 0.2f};
    for (int i = 0; i < 5; ++i)
        tone(t, {.start = at, .dur = 4, .freq = freq * partial[i], .gain = gain * level[i],
                 .env = {0.004, 1.2 / (1 + 0.5 * i), 0.3}, .vibratoHz = 3.0 + i, .vibratoCents = 6});
}

void crash(Track& t, Noise& n, double at, float gain) {
    hiss(t, n, {.start = at, .dur = 2.2, .gain = gain, .env = {0.002, 0.55, 0.3},
                .filter = Filter::High, .cutoff = 5000, .q = 0.7});
}

void marimba(Track& t, double at, double len, double hz, float gain) {
    // Short notes still ring for 0.6 s, so they may overlap the next one.
    tone(t, {.start = at, .dur = std::max(len, 0.6), .freq = hz, .gain = gain, .env = {0.002, 0.28, 0.05}});
    tone(t, {.start = at, .dur = 0.15, .freq = hz * 4, .gain = gain * 0.25f, .env = {0.001, 0.03, 0.02}});
}

void pluck(Track& t, double at, double len, double hz, float gain) {
    tone(t, {.start = at, .dur = len + 0.05, .freq = hz, .wave = Wave::Square, .gain = gain,
             .env = {0.003, 0.22, 0.04}, .vibratoHz = 5.5, .vibratoCents = 8, .lowpass = 3200});
}

void bell(Track& t, double at, double len, double hz, float gain) {
    const double d = std::max(len, 1.2);
    tone(t, {.start = at, .dur = d, .freq = hz, .gain = gain, .env = {0.002, 0.7, 0.2}});
    tone(t, {.start = at, .dur = d, .freq = hz * 2.76, .gain = gain * 0.25f, .env = {0.002, 0.25, 0.1}});
    // The highest partial fades first: with decay 0.1 it ends after about 0.69 s, well before the
    // 1.2 s minimum.
    tone(t, {.start = at, .dur = d, .freq = hz * 5.4, .gain = gain * 0.08f, .env = {0.001, 0.1, 0.05}});
}

void pad(Track& t, double at, double len, double hz, float gain) {
    // Attack and release take at most 0.7 of the note together, so they never overlap: a 0.5 s
    // note gets 0.15 and 0.2 s. Decay 0 holds the level between them.
    const Env e{.attack = std::min(0.35, len * 0.3), .decay = 0, .release = std::min(0.5, len * 0.4)};
    tone(t, {.start = at, .dur = len, .freq = hz, .wave = Wave::Triangle, .gain = gain, .env = e,
             .vibratoHz = 4.2, .vibratoCents = 5, .lowpass = 1400});
    // Tuned 0.4% higher, so the two layers beat slowly against each other.
    tone(t, {.start = at, .dur = len, .freq = hz * 1.004, .wave = Wave::Sine, .gain = gain * 0.7f, .env = e});
}

void bass(Track& t, double at, double len, double hz, float gain) {
    tone(t, {.start = at, .dur = len, .freq = hz, .wave = Wave::Saw, .gain = gain * 0.6f,
             .env = {0.004, 0.35, 0.03}, .lowpass = 700});
    // This sine bypasses the lowpass and decays more slowly, so the fundamental outlasts the saw.
    tone(t, {.start = at, .dur = len, .freq = hz, .gain = gain * 0.7f, .env = {0.004, 0.5, 0.03}});
}

void koto(Track& t, double at, double len, double hz, float gain) {
    const double d = std::max(len, 0.8);
    // Starts 1.5% flat, about 26 cents, and glides up to the note over its length.
    tone(t, {.start = at, .dur = d, .freq = hz * 0.985, .glideTo = hz, .wave = Wave::Triangle,
             .gain = gain, .env = {0.002, 0.35, 0.05}, .vibratoHz = 6, .vibratoCents = 10});
    tone(t, {.start = at, .dur = 0.3, .freq = hz * 2, .gain = gain * 0.35f, .env = {0.001, 0.08, 0.02}});
    tone(t, {.start = at, .dur = 0.1, .freq = hz * 3.01, .gain = gain * 0.2f, .env = {0.001, 0.025, 0.02}});
}

} // namespace canopy::synth
