// The music and the jungle ambience, sequenced at start-up.
//
// Each piece is a few bars over a chord progression: a lead melody written as scale degrees,
// a bass and pad that follow the chords, and a drum grid. The loops are rendered on a looping
// Track, so tails that ring past the last bar land on the first one and the seam is inaudible.
// "MusicScore" alone is finite: it ends on a held chord.
#include "presentation/sounds/SoundRecipes.h"
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace canopy::recipes {
using namespace synth;

namespace {
constexpr float kMusicPeak = 0.7f;
using Instrument = void (*)(Track&, double, double, double, float);

Samples finishMusic(Track& t, float peak = kMusicPeak) {
    t.normalize(peak);
    return t.take();
}

// Tunes repeat their notes, and every note starts from the same phase, so each distinct note
// (instrument, pitch, length) is rendered once and then added wherever it sounds.
class Notes {
public:
    explicit Notes(Track& t) : track_(t) {}

    void play(Instrument instrument, double at, double len, double hz, float gain) {
        const int64_t lenSamples = Track::index(len);
        const Note* note = nullptr;
        for (const Note& n : notes_)
            if (n.instrument == instrument && n.len == lenSamples && n.hz == hz) note = &n;
        if (!note) {
            Track scratch(len + kTailRoom, false);
            instrument(scratch, 0, len, hz, 1.f);
            std::vector<float> s = scratch.take();
            while (!s.empty() && s.back() == 0.f) s.pop_back();
            notes_.push_back({instrument, lenSamples, hz, std::move(s)});
            note = &notes_.back();
        }
        const int64_t n = track_.size();
        float* d = track_.data();
        int64_t w = Track::index(at);
        if (track_.loops()) w = ((w % n) + n) % n;
        for (float v : note->samples) {
            if (w >= n) {
                if (!track_.loops()) break;
                w = 0;
            }
            if (w >= 0) d[w] += v * gain;
            ++w;
        }
    }

private:
    // Room for what rings on after a note's length (the bell rings for 1.2 s at least).
    static constexpr double kTailRoom = 2.0;
    struct Note {
        Instrument instrument;
        int64_t len;
        double hz;
        std::vector<float> samples;
    };
    Track& track_;
    std::vector<Note> notes_;
};

// A line of scale degrees, `step` seconds per token, shifted by `shift` degrees.
void notes(Notes& out, std::string_view text, const Scale& key, double t0, double step, Instrument play,
           float gain, int shift = 0, double legato = 1.0) {
    sequence(text, [&](int s, int len, int degree) {
        out.play(play, t0 + s * step, len * step * legato, midiHz(key.midi(degree + shift)), gain);
    });
}

template <class F>
void beats(std::string_view text, double t0, double step, F&& hit) {
    rhythm(text, [&](int s, float v) { hit(t0 + s * step, v); });
}

// The chord of scale degree `root` as three stacked thirds, one instrument call per note.
void triad(Notes& out, const Scale& key, int root, double at, double len, Instrument play, float gain) {
    for (int k = 0; k < 3; ++k) out.play(play, at, len, midiHz(key.midi(root + 2 * k)), gain);
}

void mix(Track& into, const Track& from, float gain) {
    const int64_t n = std::min(into.size(), from.size());
    for (int64_t i = 0; i < n; ++i) into.data()[i] += from.data()[i] * gain;
}
} // namespace

Samples musicStart(int) {
    // Menu: an easy marimba tune in C major, I-vi-IV-V.
    const double beat = 60.0 / 100, bar = 4 * beat, e8 = beat / 2, s16 = beat / 4;
    const int chords[] = {0, 5, 3, 4, 0, 5, 3, 4};
    Track t(8 * bar, true);
    Notes nt(t);
    Noise n(0x5747);
    const Scale lead{60, kMajor}, low{36, kMajor}, mid{48, kMajor};
    notes(nt,
          "7 - 9 7 4 - 2 4  5 - 7 5 2 - 0 2  3 - 5 7 8 - 7 5  4 - 6 8 11 - 8 6 "
          "9 - 8 7 4 - 7 9  7 - 5 4 2 - 4 5  5 - 3 5 7 8 9 7  8 - - 6 4 - 1 -",
          lead, 0, e8, marimba, 0.32f);
    for (int b = 0; b < 8; ++b) {
        const double at = b * bar;
        triad(nt, mid, chords[b], at, bar, pad, 0.045f);
        notes(nt, "0 - - 4 0 - 4 .", low, at, e8, bass, 0.3f, chords[b]);
        beats("X.......x.......", at, s16, [&](double h, float v) { kick(t, n, h, 0.35f * v); });
        beats("o.x.o.x.o.x.o.x.", at, s16, [&](double h, float v) { shaker(t, n, h, 0.12f * v); });
        beats("....x.......x...", at, s16, [&](double h, float v) { woodblock(t, h, 0.12f * v, 1300); });
    }
    return finishMusic(t);
}

Samples musicGameLoop(int) {
    // The run: driving A minor, i-VI-III-VII, square lead, octave bass, four-on-the-floor.
    const double beat = 60.0 / 132, bar = 4 * beat, e8 = beat / 2, s16 = beat / 4;
    const int chords[] = {0, 5, 2, 6, 0, 5, 2, 6};
    Track t(8 * bar, true);
    Notes nt(t);
    Noise n(0x6a3e);
    const Scale lead{69, kMinor}, low{45, kMinor}, mid{57, kMinor};
    notes(nt,
          "4 - 7 - 4 2 3 4  5 - 4 2 0 - 2 -  2 - 4 - 9 - 7 4  6 - 4 - 1 - 3 4 "
          "7 - 9 - 8 7 4 -  5 7 9 7 5 - 4 5  4 - 2 4 6 - 7 -  8 - 6 - 4 - 1 -",
          lead, 0, e8, pluck, 0.2f, 0, 0.9);
    for (int b = 0; b < 8; ++b) {
        const double at = b * bar;
        notes(nt, "0 0 7 0 4 0 7 0", low, at, e8, bass, 0.32f, chords[b]);
        beats("..x...x...x...x.", at, s16, [&](double h, float) {
            triad(nt, mid, chords[b], h, 0.09, pluck, 0.05f);
        });
        beats("X...x...X...x...", at, s16, [&](double h, float v) { kick(t, n, h, 0.55f * v); });
        beats(b == 7 ? "....X.......X..." : "....X.......X...", at, s16,
              [&](double h, float v) { snare(t, n, h, 0.35f * v); });
        beats("..x...x...x...x.", at, s16, [&](double h, float v) { hat(t, n, h, 0.18f * v); });
        beats("o.o.o.o.o.o.o.o.", at, s16, [&](double h, float v) { shaker(t, n, h, 0.08f * v); });
    }
    // A tom fill into the top, where the crash lands.
    const double fill = 7 * bar + 12 * s16;
    for (int i = 0; i < 4; ++i) tom(t, fill + i * s16, 0.35f, 220 - 30 * i);
    crash(t, n, 0, 0.18f);
    return finishMusic(t);
}

Samples musicPause(int) {
    // The pause screen: slow F major pads under a bell arpeggio.
    const double beat = 60.0 / 76, bar = 4 * beat, e8 = beat / 2, s16 = beat / 4;
    const int chords[] = {0, 5, 3, 4};
    Track t(4 * bar, true);
    Notes nt(t);
    Noise n(0x9a05);
    const Scale hi{65, kMajor}, mid{53, kMajor}, low{41, kMajor};
    for (int b = 0; b < 4; ++b) {
        const double at = b * bar;
        triad(nt, mid, chords[b], at, bar, pad, 0.06f);
        notes(nt, "0 2 4 7 9 7 4 2", hi, at, e8, bell, 0.12f, chords[b]);
        notes(nt, "0 - - - - - 4 -", low, at, e8, bass, 0.22f, chords[b]);
        beats("....o.......o...", at, s16, [&](double h, float v) { shaker(t, n, h, 0.06f * v); });
    }
    return finishMusic(t, 0.6f);
}

Samples musicChase(int) {
    // The villains' chase: fast E minor riff over pumping octaves.
    const double beat = 60.0 / 150, bar = 4 * beat, e8 = beat / 2, s16 = beat / 4;
    const int chords[] = {0, 5, 6, 0, 0, 5, 6, 6};
    Track t(8 * bar, true);
    Notes nt(t);
    Noise n(0x57a6);
    const Scale lead{64, kMinor}, low{40, kMinor}, mid{52, kMinor};
    const std::string_view riff[] = {
        "7 . 7 6 7 . 4 . 7 . 7 6 7 . 9 .", "5 . 5 4 5 . 2 . 5 . 5 4 5 . 7 .",
        "6 . 6 5 6 . 3 . 6 . 6 5 6 . 8 .", "4 . 7 . 4 . 2 . 4 3 2 1 0 . . .",
        "7 . 7 6 7 . 4 . 7 . 7 6 7 . 9 .", "5 . 5 4 5 . 2 . 5 . 5 4 5 . 7 .",
        "6 . 6 5 6 . 3 . 6 . 6 5 6 . 8 .", "6 5 6 8 6 5 3 . 1 . 3 . 6 - - -",
    };
    for (int b = 0; b < 8; ++b) {
        const double at = b * bar;
        notes(nt, riff[b], lead, at, s16, pluck, 0.2f, 0, 0.8);
        notes(nt, "0 7 0 7 0 7 0 7", low, at, e8, bass, 0.3f, chords[b]);
        triad(nt, mid, chords[b], at, bar, pad, 0.03f);
        beats("X.....x.X.....x.", at, s16, [&](double h, float v) { kick(t, n, h, 0.55f * v); });
        beats("....X.......X..x", at, s16, [&](double h, float v) { snare(t, n, h, 0.35f * v); });
        beats("xoxoxoxoxoxoxoxo", at, s16, [&](double h, float v) { hat(t, n, h, 0.12f * v); });
    }
    return finishMusic(t);
}

Samples musicKungfu(int) {
    // The fight: A minor pentatonic on a plucked koto, taiko drums, woodblocks and a gong.
    const double beat = 60.0 / 112, bar = 4 * beat, e8 = beat / 2, s16 = beat / 4;
    const int roots[] = {45, 45, 43, 45, 45, 45, 43, 40};
    Track t(8 * bar, true);
    Notes nt(t);
    Noise n(0x4f00);
    const Scale lead{69, kPentatonicMinor};
    notes(nt,
          "3 - 2 3 5 - 4 3  2 - 1 0 1 - - .  4 - 3 4 6 - 5 4  3 - 2 1 0 - - . "
          "5 - 5 4 5 6 5 3  2 3 2 1 0 - 1 2  4 - 4 3 4 5 4 2  3 - - 2 3 - - .",
          lead, 0, e8, koto, 0.3f);
    for (int b = 0; b < 8; ++b) {
        const double at = b * bar;
        const double root = midiHz(roots[b]), fifth = midiHz(roots[b] + 7);
        nt.play(bass, at, 2 * e8, root, 0.3f);
        nt.play(bass, at + 3 * e8, e8, root, 0.22f);
        nt.play(bass, at + 4 * e8, 2 * e8, root, 0.28f);
        nt.play(bass, at + 6 * e8, e8, fifth, 0.22f);
        nt.play(pad, at, bar, midiHz(roots[b] + 12), 0.03f);
        nt.play(pad, at, bar, midiHz(roots[b] + 19), 0.025f);
        beats("X.....x.x...x...", at, s16, [&](double h, float v) { taiko(t, n, h, 0.5f * v); });
        beats("..o...o...o...o.", at, s16, [&](double h, float v) { woodblock(t, h, 0.18f * v, 900); });
        beats("o.o.o.o.o.o.o.o.", at, s16, [&](double h, float v) { shaker(t, n, h, 0.05f * v); });
    }
    gong(t, 0, 0.22f);
    gong(t, 4 * bar, 0.12f);
    return finishMusic(t);
}

Samples musicScore(int) {
    // The end of a run: a bright four-bar tune in C that ends on a held chord, once.
    const double beat = 60.0 / 116, bar = 4 * beat, e8 = beat / 2, s16 = beat / 4;
    const int chords[] = {0, 3, 4, 0};
    Track t(4 * bar + 1.2, false);
    Notes nt(t);
    Noise n(0x5c0e);
    const Scale lead{60, kMajor}, high{72, kMajor}, low{36, kMajor}, mid{48, kMajor};
    const std::string_view melody = "0 2 4 7 4 7 9 -  5 7 8 9 8 7 5 -  4 6 8 11 8 6 4 6  7 - - - - - - -";
    notes(nt, melody, lead, 0, e8, marimba, 0.32f);
    notes(nt, melody, high, 0, e8, bell, 0.06f);
    for (int b = 0; b < 3; ++b) {
        const double at = b * bar;
        triad(nt, mid, chords[b], at, bar, pad, 0.04f);
        notes(nt, "0 - 4 - 0 - 4 -", low, at, e8, bass, 0.3f, chords[b]);
        beats("X.......x.......", at, s16, [&](double h, float v) { kick(t, n, h, 0.45f * v); });
        beats("....x.......x...", at, s16, [&](double h, float v) { snare(t, n, h, 0.3f * v); });
        beats("..o...o...o...o.", at, s16, [&](double h, float v) { hat(t, n, h, 0.15f * v); });
    }
    const double end = 3 * bar;
    triad(nt, mid, 0, end, bar + 1.0, pad, 0.05f);
    triad(nt, high, 0, end, bar, bell, 0.12f);
    nt.play(bass, end, bar, midiHz(36), 0.3f);
    kick(t, n, end, 0.5f);
    crash(t, n, end, 0.2f);
    return finishMusic(t);
}

Samples jungleAmbience(int) {
    // Rustling leaves and air, birds, an insect chorus and a frog now and then.
    constexpr double kLen = 12.0;
    Track t(kLen, true);
    Noise n(0x7e11);

    Track bed(kLen, true);
    sustainHiss(bed, n, {.gain = 0.5f, .env = {}, .filter = Filter::Low, .cutoff = 700, .q = 0.7});
    sustainHiss(bed, n, {.gain = 0.1f, .env = {}, .filter = Filter::Band, .cutoff = 3000, .q = 0.8});
    for (int64_t i = 0; i < bed.size(); ++i)
        bed.data()[i] *= 0.75f + 0.25f * sine(2.0 * double(i) / double(bed.size()));
    mix(t, bed, 1.f);

    for (int i = 0; i < 12; ++i) {
        const double at = n.range(0, float(kLen));
        const float g = n.range(0.1f, 0.2f);
        switch (i % 3) {
        case 0: { // tweet-tweet
            const double f = n.range(2600, 3200);
            const int count = 2 + int(n.bits() % 2);
            for (int k = 0; k < count; ++k)
                tone(t, {.start = at + 0.12 * k, .dur = 0.07, .freq = f, .glideTo = f * 1.3, .gain = g,
                         .env = {0.005, 0, 0.02}});
            break;
        }
        case 1: // a falling call
            tone(t, {.start = at, .dur = 0.25, .freq = 3400, .glideTo = 2200, .gain = g,
                     .env = {0.01, 0, 0.06}, .vibratoHz = 12, .vibratoCents = 60});
            break;
        default: // a trill
            for (int k = 0; k < 6; ++k)
                tone(t, {.start = at + 0.045 * k, .dur = 0.04, .freq = k % 2 ? 4400.0 : 4000.0,
                         .gain = g * 0.7f, .env = {0.004, 0, 0.015}});
            break;
        }
    }
    for (int burst = 0; burst < 3; ++burst) {
        const double at = n.range(0, float(kLen));
        for (int k = 0; k < 45; ++k) {
            const double swell = 1.0 - std::abs(k - 22) / 23.0;
            tone(t, {.start = at + k * 0.04, .dur = 0.02, .freq = 4200, .gain = float(0.035 * swell),
                     .env = {0.004, 0, 0.01}});
        }
    }
    for (int frog = 0; frog < 2; ++frog) {
        const double at = n.range(0, float(kLen));
        for (int k = 0; k < 3; ++k)
            tone(t, {.start = at + 0.11 * k, .dur = 0.07, .freq = 130, .glideTo = 115, .wave = Wave::Saw,
                     .gain = 0.15f, .env = {0.005, 0, 0.02}, .lowpass = 500});
    }
    return finishMusic(t, 0.5f);
}

} // namespace canopy::recipes
