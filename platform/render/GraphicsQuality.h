#pragma once
// How much the renderer draws, so that a slow machine can keep its frame rate: the stored setting
// "graphicsQuality" (0, 1 or 2).
//   2: shadows of every caster near enough to see, the sky with its clouds and hills, full effects
//   1: shadows of the runner and its chasers and of casters close ahead; effects with fewer particles;
//      the world drawn at half the window's width and height
//   0: the soft disc under the runner instead of shadows, the sky without clouds and hills, effects
//      with the fewest particles, the world at half size as at 1
// Without a stored value the game starts at 2 and, in a window, measures its first frames in a run
// the way the frame benchmark does: back to back, without the pacing's sleep, each from its start
// until it is on screen (see frameCost). A level whose median misses the frame budget gives way to
// the one below, which is measured in turn, until one meets it or 0 is reached. The choice is
// stored; a stored value is used as it is.
#include <array>
#include <cstdint>

namespace canopy {

class GraphicsQuality {
public:
    static constexpr const char* kStoreKey = "graphicsQuality";
    static constexpr int kFramesSkipped = 30;   // start-up frames of a level, not counted
    static constexpr int kFramesMeasured = 240; // then this many, 2 to 4 s back to back
    // The work a frame may take: half a period at 60 Hz, so that the slower frames still make it.
    static constexpr double kFrameBudget = 0.0083;
    // A level that misses the budget by less than this share is measured once more and kept if the
    // second set of frames meets it: a burst of load elsewhere on the machine does not decide alone.
    static constexpr double kSecondLookMargin = 0.10;
    // A swap that takes longer than this waited for the display, not for copying the frame out.
    static constexpr double kSwapCounted = kFrameBudget / 4;

    static int level();
    static void set(int level);
    // Reads the stored setting: true when there was one (clamped into 0..2, a bad one logged).
    static bool load();
    // The share of an effect's particles that are made at this level (1, 0.6, 0.4).
    static float particleShare();
    static bool shadows() { return level() >= 1; }
    static bool skyDetails() { return level() >= 1; }
    // The share of the window's width and height the 3D world is drawn at (2: 1, 1: 0.5, 0: 0.5): it is
    // stretched over the window, and the interface is drawn on top at the window's own size.
    static float worldScale();

    // What a measured frame costs: its work (from its start until its drawing is finished) and its
    // swap, unless the swap took longer than kSwapCounted (then it waited for the display, which a
    // faster frame would wait for too, and only the work counts).
    static double frameCost(double workSeconds, double swapSeconds);
    // Counts the cost of a shown frame, `seconds`. Once a level's frames are measured, keeps it if
    // their median meets the budget (or it is 0), stores it and stops counting: true then. A level
    // that misses gives way to the next lower one, whose frames are measured from the start (after
    // their own kFramesSkipped); one that misses by less than kSecondLookMargin first gets a second
    // set of frames, right after the first, and stays if their median meets the budget.
    static bool noteFrame(double seconds);
    // The level that follows a median frame time measured at `measuredLevel`: the same one when it
    // meets the budget, else the one below (never below 0).
    static int levelForFrameTime(double medianSeconds, int measuredLevel);
    // Starts measuring again (a new window, tests).
    static void startMeasuring(bool on);
    static bool measuring();
};

} // namespace canopy
