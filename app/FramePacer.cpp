#include "app/FramePacer.h"

#include <time.h>

#include <algorithm>
#include <cmath>

namespace canopy::app {

void FramePacer::setRate(double fps) {
    if (!(fps > 0.0)) fps = 60.0;
    period_ = Nanos(std::llround(1e9 / fps));
}

FramePacer::Nanos FramePacer::waitBefore(Nanos now) {
    if (displayPaces_) {
        // Frames that come clearly faster than the target mean the display does not pace after all
        // (vsync dropped, the window moved to another screen): the pacer takes over again. A heavy
        // frame with a short swap still comes at the display's rate, and the display keeps pacing.
        if (lastStart_ >= 0 && now - lastStart_ < period_ * 4 / 5) fastFrames_ = std::min(fastFrames_ + 1, 30);
        else fastFrames_ = 0;
        lastStart_ = now;
        if (fastFrames_ >= 10) {
            displayPaces_ = false;
            longSwaps_ = 0;
            deadline_ = -1;
        } else {
            deadline_ = now;
            return 0;
        }
    }
    lastStart_ = now;
    if (deadline_ < 0 || now - deadline_ > period_) {
        // First frame, or a long hitch: count from here.
        deadline_ = now;
        return 0;
    }
    deadline_ += period_;
    return std::max<Nanos>(0, deadline_ - now);
}

void FramePacer::noteSwap(Nanos swapTime) {
    // A display faster than the target must not pace: at 144 Hz and a target of 60, waiting for the
    // display alone would run at 144.
    const bool displayTooFast = displayHz_ > 0.0 && displayHz_ > rate() * 1.05;
    if (displayTooFast) {
        displayPaces_ = false;
        longSwaps_ = 0;
        return;
    }
    longSwaps_ = swapTime > period_ / 2 ? std::min(longSwaps_ + 1, 30) : 0;
    if (!displayPaces_ && longSwaps_ >= 10) {
        displayPaces_ = true;
        fastFrames_ = 0;
    }
}

FramePacer::Nanos FramePacer::now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return Nanos(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void FramePacer::sleepFor(Nanos ns) {
    if (ns <= 0) return;
    const Nanos until = now() + ns;
    timespec ts{};
    ts.tv_sec = time_t(until / 1'000'000'000);
    ts.tv_nsec = long(until % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    } // interrupted: sleep on to the same deadline
}

FrameTimeSummary summarizeFrameTimes(double* seconds, int count) {
    FrameTimeSummary s;
    if (count <= 0) return s;
    std::sort(seconds, seconds + count);
    auto rank = [&](double p) {
        const int i = int(std::ceil(p * count)) - 1;
        return seconds[std::clamp(i, 0, count - 1)] * 1000.0;
    };
    double total = 0;
    for (int i = 0; i < count; ++i) total += seconds[i];
    s.p50 = rank(0.50);
    s.p95 = rank(0.95);
    s.p99 = rank(0.99);
    s.mean = total / count * 1000.0;
    s.fps = total > 0 ? count / total : 0;
    return s;
}

} // namespace canopy::app
