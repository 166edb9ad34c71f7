#pragma once
// How much the renderer draws, so that a slow machine can keep its frame rate: the stored setting
// "graphicsQuality" (0, 1 or 2).
//   2: shadows of every caster near enough to see, the sky with its clouds and hills, full effects
//   1: shadows of the runner and its chasers and of casters close ahead; effects with fewer particles
//   0: the soft disc under the runner instead of shadows, the sky without clouds and hills, effects
//      with the fewest particles
// Without a stored value the game starts at 2 and, in a window paced to the display, chooses from
// the frame times of its first seconds, then stores the choice; a stored value is used as it is.
#include <array>
#include <cstdint>

namespace canopy {

class GraphicsQuality {
public:
    static constexpr const char* kStoreKey = "graphicsQuality";
    static constexpr int kFramesSkipped = 30;   // start-up frames, not counted
    static constexpr int kFramesMeasured = 150; // then this many, about 2.5 s at 60 fps

    static int level();
    static void set(int level);
    // Reads the stored setting: true when there was one (clamped into 0..2, a bad one logged).
    static bool load();
    // The share of an effect's particles that are made at this level (1, 0.6, 0.4).
    static float particleShare();
    static bool shadows() { return level() >= 1; }
    static bool skyDetails() { return level() >= 1; }

    // Counts a shown frame of `seconds` (the time since the previous one). Once the first seconds
    // are measured, picks the level from their median, stores it, and stops counting: true then.
    static bool noteFrame(double seconds);
    // The level for a median frame time: 2 up to 21 ms, 1 up to 30 ms, 0 above.
    static int levelForFrameTime(double medianSeconds);
    // Starts measuring again (a new window, tests).
    static void startMeasuring(bool on);
    static bool measuring();
};

} // namespace canopy
