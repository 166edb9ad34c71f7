#include "platform/render/GraphicsQuality.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/store/Store.h"

namespace canopy {

namespace {
struct State {
    int level = 2;
    bool measuring = false;
    int seen = 0;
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
}

bool GraphicsQuality::measuring() { return state().measuring; }

bool GraphicsQuality::noteFrame(double seconds) {
    State& s = state();
    if (!s.measuring) return false;
    const int i = s.seen++ - kFramesSkipped;
    if (i < 0) return false;
    s.times[size_t(i)] = seconds;
    if (i + 1 < kFramesMeasured) return false;
    auto mid = s.times.begin() + kFramesMeasured / 2;
    std::nth_element(s.times.begin(), mid, s.times.end());
    const int measured = level();
    const int next = levelForFrameTime(*mid, measured);
    const int ms10 = int(*mid * 10000.0 + 0.5);
    if (next != measured) {
        // The lower level's frames are measured afresh, after their own start-up (a new target size,
        // a rebuilt sky).
        logLine("Graphics quality ", measured, " misses the frame budget (median ", ms10 / 10, ".", ms10 % 10,
                " ms); trying ", next);
        set(next);
        s.seen = 0;
        return false;
    }
    s.measuring = false;
    Store::get().setInt(kStoreKey, level());
    logLine("Graphics quality ", level(), " chosen from a median frame time of ", ms10 / 10, ".", ms10 % 10, " ms");
    return true;
}

} // namespace canopy
