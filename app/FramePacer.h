#pragma once
// Holds a window's frame rate.
//
// Frames are paced to deadlines one period apart, not to "sleep what is left of this frame": a sleep
// that ends a little late does not push every later frame back, so the rate is exactly the requested
// one on average (a sleep in whole milliseconds gave 61.4 instead of 60). A frame that comes more than
// a period late starts the count again instead of rushing to catch up.
//
// Where the driver honours vsync the swap itself waits for the display; the pacer notices (swaps
// that take more than half a period, ten in a row) and stops sleeping while the display's rate is
// at or below the target, so the two never fight. It takes over again when frames come clearly
// faster than the target (the display stopped pacing); a heavy frame with a short swap is not that.
#include <cstdint>

namespace canopy::app {

class FramePacer {
public:
    using Nanos = int64_t;
    explicit FramePacer(double fps = 60.0) { setRate(fps); }
    void setRate(double fps);
    double rate() const { return 1e9 / double(period_); }

    // How long to wait before the frame that starts at `now` may begin (0: at once), and books the
    // deadline. Call once per frame, then sleep that long (sleepFor).
    Nanos waitBefore(Nanos now);
    // The swap of the frame took this long: long swaps mean the display paces the frames.
    void noteSwap(Nanos swapTime);
    bool displayPaces() const { return displayPaces_; }
    // The display's refresh rate (0 unknown); a display faster than the target never paces for it.
    void setDisplayRate(double hz) { displayHz_ = hz; }

    // Sleeps precisely (absolute monotonic deadline).
    static void sleepFor(Nanos ns);
    static Nanos now();

private:
    Nanos period_ = 16'666'667;
    Nanos deadline_ = -1;
    double displayHz_ = 0.0;
    bool displayPaces_ = false;
    Nanos lastStart_ = -1;
    int longSwaps_ = 0, fastFrames_ = 0;
};

// Wall time per frame: percentiles and the frame rate of a series of frames.
struct FrameTimeSummary {
    double p50 = 0, p95 = 0, p99 = 0, fps = 0, mean = 0; // milliseconds, fps from the mean
};
// Nearest-rank percentiles of the frame times (in seconds); the input is reordered.
FrameTimeSummary summarizeFrameTimes(double* seconds, int count);

} // namespace canopy::app
