// The game's short sounds and looping effects. Every sound is built from a few oscillators,
// noise bands and formant voices (Synth.h); the fixed seeds keep them identical every launch.
#include "presentation/sounds/SoundRecipes.h"
#include "platform/audio/Synth.h"

#include <cmath>

namespace canopy::recipes {
using namespace synth;

namespace {
constexpr float kEffectPeak = 0.8f;

// Must be the last step of a recipe. Because the finished mix is normalized to `peak`, the gains
// inside a recipe only balance its layers against each other; to make a whole sound louder or
// softer, change the peak.
Samples finish(Track& t, float peak = kEffectPeak) {
    t.normalize(peak);
    return t.take();
}

// Fist or foot meeting a body: a falling low sine, a short crack and a dull slap.
void punch(Track& t, Noise& n, double at, double from, double to, double weight, double crack) {
    // `weight` is the decay time in seconds of the low sine, not a gain: 0.05 gives a tight blow,
    // 0.2 the long thud in death. The tone is 0.3 s long, so a Track needs that much room after
    // `at`.
    tone(t, {.start = at, .dur = 0.3, .freq = from, .glideTo = to, .gain = 0.9f,
             .env = {.attack = 0.001, .decay = weight, .release = 0.03}});
    // `crack` is the centre frequency of this band, so a higher value makes a sharper hit.
    hiss(t, n, {.start = at, .dur = 0.04, .gain = 0.6f, .env = {0.0005, 0.01, 0.01},
                .filter = Filter::Band, .cutoff = crack, .q = 1.5});
    hiss(t, n, {.start = at, .dur = 0.1, .gain = 0.5f, .env = {0.001, 0.03, 0.02},
                .filter = Filter::Low, .cutoff = 900});
}

// Noise through a moving band. Attack and release are fractions of `dur`, so short and long
// whooshes keep the same shape: 0.32 s gives a rise of 0.112 s and a fall of 0.192 s. The sweep
// goes up when `to` is above `from` and down otherwise.
void whoosh(Track& t, Noise& n, double at, double dur, double from, double to, float gain) {
    hiss(t, n, {.start = at, .dur = dur, .gain = gain, .env = {.attack = dur * 0.35, .decay = 0, .release = dur * 0.6},
                .filter = Filter::Band, .cutoff = from, .cutoffTo = to, .q = 2.2});
}

// One footfall in three layers: a thump that drops an octave (115 Hz to 57.5 Hz), a low scuff
// whose brightness is set by `grit`, and a faint click 5 ms later.
void step(Track& t, Noise& n, double at, double pitch, double grit) {
    tone(t, {.start = at, .dur = 0.1, .freq = pitch, .glideTo = pitch * 0.5, .gain = 0.7f,
             .env = {0.002, 0.025, 0.02}});
    hiss(t, n, {.start = at, .dur = 0.08, .gain = 0.6f, .env = {0.002, 0.02, 0.02},
                .filter = Filter::Low, .cutoff = grit});
    hiss(t, n, {.start = at + 0.005, .dur = 0.04, .gain = 0.15f, .env = {0.001, 0.01, 0.01},
                .filter = Filter::Band, .cutoff = 2600, .q = 1.2});
}
} // namespace

// Two notes a fourth apart, B5 then E6. The second starts at 0.07 s, 0.01 s before the first ends,
// so no gap is heard, and a sine an octave above it adds shine.
Samples coin(int) {
    Track t(0.5, false);
    tone(t, {.start = 0, .dur = 0.08, .freq = 987.77, .wave = Wave::Pulse, .gain = 0.22f,
             .env = {0.001, 0, 0.01}, .lowpass = 5000});
    tone(t, {.start = 0.07, .dur = 0.42, .freq = 1318.51, .wave = Wave::Pulse, .gain = 0.22f,
             .env = {0.001, 0.13, 0.05}, .lowpass = 6000});
    tone(t, {.start = 0.07, .dur = 0.3, .freq = 2637.02, .gain = 0.12f, .env = {0.001, 0.07, 0.03}});
    return finish(t);
}

// The overtone an octave up lasts half as long as the main tone, so only the onset is bright.
Samples countTick(int) {
    Track t(0.09, false);
    tone(t, {.start = 0, .dur = 0.08, .freq = 1400, .gain = 0.6f, .env = {0.001, 0.02, 0.02}});
    tone(t, {.start = 0, .dur = 0.04, .freq = 2800, .wave = Wave::Triangle, .gain = 0.15f,
             .env = {0.001, 0.01, 0.01}});
    return finish(t, 0.6f);
}

// One G5 with its octave. The triangle at the same pitch dies away first, which sharpens the
// attack and leaves a plain sine ringing.
Samples letterStep(int) {
    Track t(0.35, false);
    tone(t, {.start = 0, .dur = 0.34, .freq = 783.99, .gain = 0.6f, .env = {0.002, 0.1, 0.04}});
    tone(t, {.start = 0, .dur = 0.2, .freq = 1567.98, .gain = 0.25f, .env = {0.001, 0.05, 0.03}});
    tone(t, {.start = 0, .dur = 0.12, .freq = 783.99, .wave = Wave::Triangle, .gain = 0.2f,
             .env = {0.001, 0.03, 0.03}});
    return finish(t);
}

Samples letterComplete(int) {
    Track t(1.8, false);
    // MIDI note numbers: C5, E5, G5 and C6, a rising C major chord.
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) bell(t, 0.085 * i, 0.4, midiHz(notes[i]), 0.35f);
    // The held chord enters at 0.34 s, four steps of 0.085 s, exactly where a fifth bell would
    // fall. It ends at 1.39 s, and the rest of the 1.8 s leaves room for the bells to ring.
    for (double m : {84.0, 88.0, 91.0})
        tone(t, {.start = 0.34, .dur = 1.05, .freq = midiHz(m), .gain = 0.16f, .env = {0.01, 0.35, 0.2},
                 .vibratoHz = 6, .vibratoCents = 8});
    return finish(t);
}

Samples eat(int) {
    Track t(0.5, false);
    Noise n(0xea7);
    // Two bites. They share one noise source, which runs on between them, so the second crunch is
    // not a copy of the first.
    for (double at : {0.0, 0.14}) {
        hiss(t, n, {.start = at, .dur = 0.09, .gain = 0.8f, .env = {0.002, 0.035, 0.02},
                    .filter = Filter::Band, .cutoff = 1100, .cutoffTo = 500, .q = 1.5});
        tone(t, {.start = at, .dur = 0.08, .freq = 230, .glideTo = 140, .gain = 0.4f, .env = {0.002, 0.03, 0.02}});
    }
    // The swallow, a falling tone after both bites are over.
    tone(t, {.start = 0.3, .dur = 0.16, .freq = 420, .glideTo = 170, .gain = 0.45f, .env = {0.01, 0.06, 0.04}});
    return finish(t);
}

Samples vacuumCollect(int) {
    Track t(0.75, false);
    Noise n(0xc011);
    // Tone and noise climb together for 0.6 s; the chirp at 0.45 s overlaps their fade and ends at
    // 0.73 s, just inside the Track.
    tone(t, {.start = 0, .dur = 0.6, .freq = 150, .glideTo = 900, .wave = Wave::Saw, .gain = 0.3f,
             .env = {0.05, 0, 0.15}, .lowpass = 2000});
    hiss(t, n, {.start = 0, .dur = 0.6, .gain = 0.5f, .env = {0.1, 0, 0.15}, .filter = Filter::Band,
                .cutoff = 500, .cutoffTo = 4000, .q = 2});
    tone(t, {.start = 0.45, .dur = 0.28, .freq = 1500, .glideTo = 3000, .gain = 0.2f, .env = {0.005, 0.08, 0.05}});
    return finish(t);
}

Samples vacuumLoop(int) {
    Track t(2.0, true);
    Noise n(0x7ac);
    sustain(t, {.freq = 110, .gain = 0.25f, .env = {}, .vibratoHz = 4, .vibratoCents = 30});
    sustain(t, {.freq = 55, .wave = Wave::Saw, .gain = 0.15f, .env = {}, .lowpass = 400});
    sustainHiss(t, n, {.gain = 0.45f, .env = {}, .filter = Filter::Band, .cutoff = 1800, .q = 1.5});
    float* d = t.data();
    // A tremolo between 0.6 and 1.0 of the level, at 8 cycles a second. Over the 2 s loop that is
    // 16 whole cycles, so the level at the end meets the level at the start. If the length or the
    // rate changes, their product must stay whole or the seam will click.
    for (int64_t i = 0; i < t.size(); ++i) d[i] *= 0.8f + 0.2f * sine(8.0 * double(i) / kRate);
    return finish(t, 0.6f);
}

Samples vacuumEnd(int) {
    Track t(0.85, false);
    Noise n(0xe4d);
    // Tone and noise fall here where vacuumCollect makes them rise, and the tom lands at 0.45 s,
    // before the whine is quite gone.
    tone(t, {.start = 0, .dur = 0.5, .freq = 900, .glideTo = 120, .wave = Wave::Saw, .gain = 0.3f,
             .env = {0.005, 0, 0.2}, .lowpass = 1800});
    hiss(t, n, {.start = 0, .dur = 0.5, .gain = 0.5f, .env = {0.005, 0, 0.25}, .filter = Filter::Band,
                .cutoff = 3000, .cutoffTo = 400, .q = 2});
    tom(t, 0.45, 0.5f, 140);
    return finish(t);
}

Samples poof(int) {
    Track t(0.4, false);
    Noise n(0x9f);
    // The low-pass closes from 3000 to 300 Hz while the noise fades, so the puff gets duller as it
    // gets quieter.
    hiss(t, n, {.start = 0, .dur = 0.38, .gain = 1.f, .env = {0.003, 0.08, 0.05}, .filter = Filter::Low,
                .cutoff = 3000, .cutoffTo = 300});
    tone(t, {.start = 0, .dur = 0.12, .freq = 500, .glideTo = 150, .gain = 0.4f, .env = {0.001, 0.04, 0.03}});
    return finish(t);
}

Samples footSteps(int) {
    // Four running steps, left and right a little apart, over one seamless loop.
    Track t(1.2, true);
    Noise n(0xf007);
    // The steps are 0.3 s apart and the loop is 1.2 s, so the gap from the last step back to the
    // first is the same as the others. Keep the length at four times the spacing. Slightly
    // different values for each step avoid an obvious repeat.
    step(t, n, 0.0, 115, 900);
    step(t, n, 0.3, 100, 750);
    step(t, n, 0.6, 112, 850);
    step(t, n, 0.9, 97, 700);
    return finish(t, 0.7f);
}

Samples jump(int) {
    Track t(0.38, false);
    Noise n(0x1a);
    // Both the noise and the tone sweep upwards; duck sweeps its noise down.
    whoosh(t, n, 0, 0.32, 400, 2600, 0.9f);
    tone(t, {.start = 0, .dur = 0.24, .freq = 220, .glideTo = 520, .gain = 0.22f, .env = {0.01, 0.1, 0.05}});
    return finish(t);
}

Samples land(int) {
    Track t(0.24, false);
    Noise n(0x1d);
    tone(t, {.start = 0, .dur = 0.22, .freq = 110, .glideTo = 55, .gain = 0.8f, .env = {0.002, 0.05, 0.03}});
    hiss(t, n, {.start = 0, .dur = 0.14, .gain = 0.5f, .env = {0.002, 0.03, 0.03}, .filter = Filter::Low,
                .cutoff = 600});
    return finish(t, 0.7f);
}

Samples duck(int) {
    Track t(0.5, false);
    Noise n(0xd0c);
    whoosh(t, n, 0, 0.46, 900, 280, 1.f);
    hiss(t, n, {.start = 0, .dur = 0.46, .gain = 0.35f, .env = {0.08, 0, 0.2}, .filter = Filter::Low,
                .cutoff = 250});
    return finish(t);
}

Samples swish(int side) {
    Track t(0.2, false);
    Noise n(side < 0 ? 0x1ef7u : 0x5167u);
    // Left falls in pitch and right rises, so the two can be told apart without stereo. A side of
    // 0 would count as right.
    if (side < 0) whoosh(t, n, 0, 0.17, 3200, 1000, 1.f);
    else whoosh(t, n, 0, 0.17, 1300, 4200, 1.f);
    return finish(t, 0.7f);
}

Samples stumble(int) {
    Track t(0.48, false);
    Noise n(0x57);
    tone(t, {.start = 0, .dur = 0.36, .freq = 90, .glideTo = 45, .gain = 1.f, .env = {0.002, 0.1, 0.05}});
    hiss(t, n, {.start = 0, .dur = 0.2, .gain = 0.6f, .env = {0.002, 0.06, 0.04}, .filter = Filter::Low,
                .cutoff = 400});
    // Three small scrapes at uneven gaps of 0.07 s and 0.09 s, so that they sound accidental.
    for (double at : {0.05, 0.12, 0.21})
        hiss(t, n, {.start = at, .dur = 0.03, .gain = 0.15f, .env = {0.001, 0.008, 0.01},
                    .filter = Filter::Band, .cutoff = 2500, .q = 2});
    vocal(t, n, {.start = 0.02, .dur = 0.16, .pitch = 180, .pitchTo = 150, .gain = 0.3f,
                 .env = {0.01, 0, 0.06}, .f1 = 500, .f2 = 1000});
    return finish(t);
}

Samples ouch(int variant) {
    // Adding the variant to the seed gives each one its own noise, still the same on every launch.
    Noise n(0x0c0 + uint32_t(variant));
    // Each variant makes a Track of its own because the lengths differ. Variant 4 has no case and
    // takes the default, as would any unlisted number.
    switch (variant) {
    case 1: { // "ow!"
        Track t(0.42, false);
        // The vowel comes from the two formants, f1 and f2. Both glide down here, which closes an
        // open "ah" into the "w" of "ow".
        vocal(t, n, {.start = 0, .dur = 0.32, .pitch = 340, .pitchTo = 230, .gain = 0.8f,
                     .env = {0.01, 0, 0.08}, .f1 = 800, .f1To = 400, .f2 = 1250, .f2To = 800});
        hiss(t, n, {.start = 0.3, .dur = 0.08, .gain = 0.2f, .env = {0.005, 0.03, 0.03},
                    .filter = Filter::High, .cutoff = 3500});
        return finish(t);
    }
    case 2: { // "uh-oh"
        Track t(0.42, false);
        vocal(t, n, {.start = 0, .dur = 0.14, .pitch = 300, .pitchTo = 280, .gain = 0.7f,
                     .env = {0.01, 0, 0.04}, .f1 = 600, .f2 = 1000});
        vocal(t, n, {.start = 0.17, .dur = 0.22, .pitch = 250, .pitchTo = 195, .gain = 0.8f,
                     .env = {0.01, 0, 0.07}, .f1 = 500, .f1To = 350, .f2 = 900, .f2To = 700});
        return finish(t);
    }
    case 3: { // "ai!"
        Track t(0.34, false);
        // f1 falls while f2 climbs from 1300 to 2200 Hz, turning "ah" into "ee".
        vocal(t, n, {.start = 0, .dur = 0.28, .pitch = 420, .pitchTo = 300, .gain = 0.8f,
                     .env = {0.008, 0, 0.07}, .f1 = 850, .f1To = 350, .f2 = 1300, .f2To = 2200});
        return finish(t);
    }
    default: { // the heavy hit: a blow and a long groan
        Track t(0.75, false);
        punch(t, n, 0, 120, 40, 0.09, 2000);
        vocal(t, n, {.start = 0.04, .dur = 0.6, .pitch = 260, .pitchTo = 160, .gain = 0.75f,
                     .env = {0.02, 0, 0.2}, .f1 = 800, .f1To = 600, .f2 = 1200, .f2To = 1000,
                     .breath = 0.35f, .vibratoHz = 7, .vibratoCents = 40});
        return finish(t);
    }
    }
}

Samples death(int) {
    Track t(2.15, false);
    Noise n(0xdead);
    punch(t, n, 0, 80, 35, 0.2, 1500);
    vocal(t, n, {.start = 0.02, .dur = 0.9, .pitch = 420, .pitchTo = 130, .gain = 0.55f,
                 .env = {0.02, 0, 0.3}, .f1 = 700, .f1To = 400, .f2 = 1100, .f2To = 700});
    // The sad trombone: three falling steps and a long wobbling last note.
    const double notes[] = {55, 54, 53, 52};
    // The notes go down by semitones from G3 to E3 and start at 0.55, 0.8, 1.05 and 1.3 s. The
    // first three last 0.24 s of their 0.25 s slot, which leaves a tiny break between them. The
    // last one ends at 2.05 s, inside the 2.15 s Track; lengthen the Track if it is held longer.
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        tone(t, {.start = 0.55 + 0.25 * i, .dur = last ? 0.75 : 0.24, .freq = midiHz(notes[i]),
                 .wave = Wave::Saw, .gain = 0.3f, .env = {0.02, 0, last ? 0.3 : 0.05},
                 .vibratoHz = last ? 6.0 : 0.0, .vibratoCents = last ? 50.0 : 0.0, .lowpass = 1200});
    }
    return finish(t);
}

Samples karate(int variant) {
    Noise n(0x4a7 + uint32_t(variant));
    // Variant 0, used for the multiple hit, deliberately has no case and ends in the default.
    switch (variant) {
    case 1: { // "ha!"
        Track t(0.4, false);
        whoosh(t, n, 0, 0.13, 800, 3000, 0.5f);
        vocal(t, n, {.start = 0.02, .dur = 0.18, .pitch = 300, .pitchTo = 260, .gain = 0.6f,
                     .env = {0.01, 0, 0.06}, .f1 = 800, .f2 = 1300});
        // The blow lands at 0.12 s, while the shout from 0.02 to 0.2 s is still sounding.
        punch(t, n, 0.12, 140, 50, 0.05, 2500);
        return finish(t);
    }
    case 2: { // "hi-ya!"
        Track t(0.5, false);
        whoosh(t, n, 0.05, 0.15, 700, 3200, 0.5f);
        // A low f1 with a high f2 makes the "ee" of "hi"; the next call starts near it and opens
        // to "ah" for "ya".
        vocal(t, n, {.start = 0, .dur = 0.1, .pitch = 340, .gain = 0.5f, .env = {0.008, 0, 0.03},
                     .f1 = 300, .f2 = 2300});
        vocal(t, n, {.start = 0.12, .dur = 0.24, .pitch = 380, .pitchTo = 300, .gain = 0.65f,
                     .env = {0.01, 0, 0.08}, .f1 = 400, .f1To = 800, .f2 = 2200, .f2To = 1300});
        punch(t, n, 0.2, 150, 55, 0.05, 3000);
        return finish(t);
    }
    case 3: { // a short "hup" and a heavy kick
        Track t(0.42, false);
        whoosh(t, n, 0, 0.12, 600, 2000, 0.6f);
        vocal(t, n, {.start = 0.01, .dur = 0.09, .pitch = 260, .gain = 0.5f, .env = {0.005, 0, 0.03},
                     .f1 = 500, .f2 = 900});
        punch(t, n, 0.1, 120, 40, 0.08, 1800);
        return finish(t);
    }
    case 4: { // a long "kiai!"
        Track t(0.55, false);
        whoosh(t, n, 0, 0.1, 900, 3500, 0.5f);
        vocal(t, n, {.start = 0, .dur = 0.42, .pitch = 360, .pitchTo = 330, .gain = 0.6f,
                     .env = {0.01, 0, 0.12}, .f1 = 700, .f1To = 750, .f2 = 1200, .f2To = 1800,
                     .vibratoHz = 6, .vibratoCents = 25});
        punch(t, n, 0.08, 160, 60, 0.05, 3200);
        return finish(t);
    }
    default: { // the combination: three blows, "ha-ha-hyah!"
        Track t(0.8, false);
        const double pitch[] = {300, 320, 380};
        // Blows come every 0.15 s, each with a whoosh and cry first and the punch 0.07 s later, at
        // 0.07, 0.22 and 0.37 s. Pitch and crack rise with `i`, for example 2400, 2700 and 3000
        // Hz, so the series builds up. The final cry is held for 0.26 s instead of 0.1 s.
        for (int i = 0; i < 3; ++i) {
            const double at = 0.15 * i;
            whoosh(t, n, at, 0.1, 900 + 200 * i, 3000, 0.45f);
            vocal(t, n, {.start = at, .dur = i == 2 ? 0.26 : 0.1, .pitch = pitch[i], .pitchTo = pitch[i] * 0.85,
                         .gain = 0.5f, .env = {0.008, 0, 0.04}, .f1 = 780, .f2 = 1250});
            punch(t, n, at + 0.07, 140 + 15 * i, 50, 0.05, 2400 + 300 * i);
        }
        return finish(t);
    }
    }
}

Samples villainChase(int) {
    // Heavy stomps, grunts and a laugh over a low growl; one seamless loop.
    Track t(2.4, true);
    Noise n(0x7111);
    // Four stomps 0.6 s apart fill the 2.4 s loop exactly, which keeps the beat even across the
    // seam.
    for (int i = 0; i < 4; ++i) {
        const double at = 0.6 * i;
        tone(t, {.start = at, .dur = 0.3, .freq = 80, .glideTo = 40, .gain = 0.9f, .env = {0.002, 0.12, 0.04}});
        hiss(t, n, {.start = at, .dur = 0.1, .gain = 0.5f, .env = {0.002, 0.04, 0.03}, .filter = Filter::Low,
                    .cutoff = 300});
    }
    // The two grunts start at 0.3 s and 1.5 s, each midway between two stomps.
    vocal(t, n, {.start = 0.3, .dur = 0.25, .pitch = 110, .pitchTo = 95, .gain = 0.5f, .env = {0.02, 0, 0.08},
                 .f1 = 500, .f2 = 900, .breath = 0.3f});
    vocal(t, n, {.start = 1.5, .dur = 0.25, .pitch = 100, .pitchTo = 88, .gain = 0.5f, .env = {0.02, 0, 0.08},
                 .f1 = 550, .f2 = 950, .breath = 0.3f});
    // The laugh: three short syllables at 0.9, 1.06 and 1.22 s, dropping from 140 to 120 Hz, over
    // before the second grunt.
    for (int i = 0; i < 3; ++i)
        vocal(t, n, {.start = 0.9 + 0.16 * i, .dur = 0.12, .pitch = 140.0 - 10 * i, .gain = 0.45f,
                     .env = {0.01, 0, 0.04}, .f1 = 750, .f2 = 1150, .breath = 0.25f});
    // The growl's 55 Hz makes 132 whole cycles in 2.4 s, so it fits the loop.
    sustain(t, {.freq = 55, .wave = Wave::Saw, .gain = 0.12f, .env = {}, .lowpass = 300});
    return finish(t, 0.75f);
}

Samples villainHit(int variant) {
    Track t(0.5, false);
    Noise n(0x417 + uint32_t(variant));
    // The variants share one Track, since 0.5 s holds the longest of them. Variant 4 takes the
    // default: the deepest blow, a groan and two late clicks.
    switch (variant) {
    case 1: punch(t, n, 0, 130, 45, 0.06, 2800); break;
    case 2:
        punch(t, n, 0, 100, 38, 0.08, 2000);
        hiss(t, n, {.start = 0.01, .dur = 0.06, .gain = 0.4f, .env = {0.001, 0.02, 0.02},
                    .filter = Filter::Band, .cutoff = 1200, .q = 0.8});
        break;
    case 3:
        punch(t, n, 0, 160, 60, 0.05, 3500);
        vocal(t, n, {.start = 0.05, .dur = 0.2, .pitch = 150, .pitchTo = 110, .gain = 0.5f,
                     .env = {0.01, 0, 0.06}, .f1 = 450, .f2 = 850, .breath = 0.3f});
        break;
    default:
        punch(t, n, 0, 90, 35, 0.1, 1800);
        vocal(t, n, {.start = 0.06, .dur = 0.28, .pitch = 120, .pitchTo = 90, .gain = 0.55f,
                     .env = {0.01, 0, 0.1}, .f1 = 600, .f2 = 1000, .breath = 0.35f});
        for (double at : {0.1, 0.17})
            hiss(t, n, {.start = at, .dur = 0.03, .gain = 0.15f, .env = {0.001, 0.008, 0.01},
                        .filter = Filter::Band, .cutoff = 2200, .q = 2});
        break;
    }
    return finish(t);
}

Samples uiQuestion(int) {
    Track t(0.38, false);
    // E5 then A5, each gliding upwards, so the sound rises like a spoken question.
    tone(t, {.start = 0, .dur = 0.13, .freq = 659.26, .glideTo = 700, .gain = 0.5f, .env = {0.003, 0.08, 0.03}});
    tone(t, {.start = 0.12, .dur = 0.24, .freq = 880, .glideTo = 940, .gain = 0.5f, .env = {0.003, 0.1, 0.05}});
    tone(t, {.start = 0.12, .dur = 0.12, .freq = 1760, .wave = Wave::Triangle, .gain = 0.1f,
             .env = {0.002, 0.04, 0.03}});
    return finish(t, 0.7f);
}

Samples uiTap(int) {
    Track t(0.06, false);
    Noise n(0x7a9);
    tone(t, {.start = 0, .dur = 0.05, .freq = 1800, .gain = 0.6f, .env = {0.0005, 0.008, 0.01}});
    // A noise click of only 15 ms gives the tap its edge; the sine carries the body.
    hiss(t, n, {.start = 0, .dur = 0.015, .gain = 0.25f, .env = {0.0005, 0.004, 0.005}, .filter = Filter::High,
                .cutoff = 4000});
    return finish(t, 0.6f);
}

Samples uiError(int) {
    Track t(0.42, false);
    // Two buzzes falling a fourth, from A3 to E3, with 0.03 s of silence between them. The
    // low-pass takes the harshness off the square waves.
    tone(t, {.start = 0, .dur = 0.14, .freq = 220, .wave = Wave::Square, .gain = 0.4f, .env = {0.003, 0, 0.03},
             .lowpass = 1500});
    tone(t, {.start = 0.17, .dur = 0.23, .freq = 164.81, .wave = Wave::Square, .gain = 0.4f,
             .env = {0.003, 0, 0.06}, .lowpass = 1500});
    return finish(t, 0.7f);
}

Samples uiUnlock(int) {
    Track t(1.3, false);
    Noise n(0x0b1);
    const double notes[] = {72, 76, 79};
    // C5, E5 and G5 are plucked 0.1 s apart, so the bell chord at 0.3 s arrives on the next step.
    for (int i = 0; i < 3; ++i) pluck(t, 0.1 * i, 0.12, midiHz(notes[i]), 0.3f);
    for (double m : {84.0, 88.0, 91.0, 96.0}) bell(t, 0.3, 1.0, midiHz(m), 0.18f);
    hiss(t, n, {.start = 0.3, .dur = 0.9, .gain = 0.12f, .env = {0.1, 0, 0.5}, .filter = Filter::Band,
                .cutoff = 5000, .cutoffTo = 9000, .q = 3});
    // Random sparkles over the chord. The latest can start just before 1.05 s and ends by 1.17 s,
    // within the 1.3 s Track. They draw from the same source as the hiss above, so moving or
    // adding a noise call before them changes where they fall.
    for (int i = 0; i < 8; ++i)
        tone(t, {.start = 0.35 + n.range(0, 0.7f), .dur = 0.12, .freq = n.range(2500, 4500), .gain = 0.07f,
                 .env = {0.002, 0.03, 0.03}});
    return finish(t);
}

Samples uiSelect(int) {
    Track t(0.45, false);
    // G5 on the marimba, answered by a bell a fifth higher, D6.
    marimba(t, 0, 0.1, midiHz(79), 0.4f);
    bell(t, 0.1, 0.3, midiHz(86), 0.3f);
    return finish(t, 0.7f);
}

Samples uiWhistle(int) {
    Track t(0.62, false);
    Noise n(0x3157);
    // A rising whistle, a pause of 0.06 s, then a falling one with a slight wobble; the quiet
    // noise below runs under both as breath.
    tone(t, {.start = 0, .dur = 0.24, .freq = 1000, .glideTo = 2400, .gain = 0.5f, .env = {0.02, 0, 0.04}});
    tone(t, {.start = 0.3, .dur = 0.3, .freq = 1700, .glideTo = 900, .gain = 0.5f, .env = {0.02, 0, 0.1},
             .vibratoHz = 7, .vibratoCents = 15});
    hiss(t, n, {.start = 0, .dur = 0.6, .gain = 0.06f, .env = {0.02, 0, 0.1}, .filter = Filter::Band,
                .cutoff = 2000, .q = 4});
    return finish(t, 0.7f);
}

} // namespace canopy::recipes
