#include "platform/render/GraphicsQuality.h"

#include <algorithm>
#include <ostream>

#include "platform/base/Log.h"
#include "platform/store/Store.h"

namespace canopy {

namespace {
struct State {
    int level = 2;
    bool measuring = false;
    int seen = 0;           // frames seen at this level, the skipped ones included
    int counted = 0;        // of them in `times`
    bool secondLook = false; // this level is being measured a second time
    std::array<double, GraphicsQuality::kFramesMeasured> times{};
};
State& state() {
    static State s;
    return s;
}
} // namespace

int GraphicsQuality::level() { return state().level; }

void GraphicsQuality::set(int level) { state().level = std::clamp(level, 0, 2); }

bool GraphicsQuality::load() {
    constexpr int kAbsent = -1000;
    const int stored = Store::get().getInt(kStoreKey, kAbsent);
    if (stored == kAbsent) return false;
    if (stored < 0 || stored > 2)
        logLine("Stored graphicsQuality ", stored, " is not 0, 1 or 2; using ", std::clamp(stored, 0, 2));
    set(stored);
    return true;
}

float GraphicsQuality::particleShare() {
    constexpr float kShare[] = {0.4f, 0.6f, 1.f};
    return kShare[level()];
}

float GraphicsQuality::worldScale() {
    // Half the size at 1 and 0 (a quarter of the pixels). A scale between buys little on the software
    // rasterizer: stretching the world costs about as much as three quarters of its pixels save.
    constexpr float kScale[] = {0.5f, 0.5f, 1.f};
    return kScale[level()];
}

int GraphicsQuality::levelForFrameTime(double medianSeconds, int measuredLevel) {
    measuredLevel = std::clamp(measuredLevel, 0, 2);
    return medianSeconds <= kFrameBudget ? measuredLevel : std::max(measuredLevel - 1, 0);
}

void GraphicsQuality::startMeasuring(bool on) {
    State& s = state();
    s.measuring = on;
    s.seen = 0;
    s.counted = 0;
    s.secondLook = false;
}

bool GraphicsQuality::measuring() { return state().measuring; }

double GraphicsQuality::frameCost(double workSeconds, double swapSeconds) {
    return workSeconds + (swapSeconds <= kSwapCounted ? std::max(swapSeconds, 0.0) : 0.0);
}

namespace {
// "9.1 ms": a tenth of a millisecond is as close as these figures mean anything.
struct Millis {
    double seconds;
};
std::ostream& operator<<(std::ostream& os, Millis m) {
    const int tenths = int(m.seconds * 10000.0 + 0.5);
    return os << tenths / 10 << "." << tenths % 10 << " ms";
}
} // namespace

bool GraphicsQuality::noteFrame(double seconds) {
    State& s = state();
    if (!s.measuring) return false;
    if (s.seen++ < kFramesSkipped) return false;
    s.times[size_t(s.counted++)] = seconds;
    if (s.counted < kFramesMeasured) return false;
    auto mid = s.times.begin() + kFramesMeasured / 2;
    std::nth_element(s.times.begin(), mid, s.times.end());
    const double median = *mid;
    const int measured = level();
    const int next = levelForFrameTime(median, measured);
    if (next != measured && !s.secondLook && median <= kFrameBudget * (1.0 + kSecondLookMargin)) {
        // Near the budget: another set of frames at the same level, straight on (nothing to skip).
        // Load from elsewhere on the machine only ever slows frames down, so the faster set is the
        // truer one: the level stays if the second set meets the budget.
        logLine("Graphics quality ", measured, " misses the frame budget by a little (median ", Millis{median},
                " over ", kFramesMeasured, " frames); measuring it again");
        s.secondLook = true;
        s.counted = 0;
        return false;
    }
    if (next != measured) {
        // The lower level's frames are measured afresh, after their own start-up (a new target size,
        // a rebuilt sky).
        logLine("Graphics quality ", measured, " misses the frame budget (median ", Millis{median}, " over ",
                kFramesMeasured, " frames); trying ", next);
        set(next);
        s.seen = 0;
        s.counted = 0;
        s.secondLook = false;
        return false;
    }
    s.measuring = false;
    Store::get().setInt(kStoreKey, level());
    logLine("Graphics quality ", level(), " chosen from a median frame time of ", Millis{median}, " over ",
            kFramesMeasured, " frames");
    return true;
}

} // namespace canopy
