/*
 * Runs an interpolation as a coroutine that suspends until the next frame between callbacks; the
 * callback is held by value, so it survives each suspension.
 */
#include "platform/tween/ShortTween.h"

#include <algorithm>

#include "platform/time/Time.h"

namespace canopy {

Task ShortTween::Play(float duration, float startValue, float endValue, std::function<void(float)> callback) {
    const double t0 = Time::timeAsDouble();
    const double end = t0 + double(duration);
    while (Time::timeAsDouble() < end) {
        // Reached only when end lies after t0, so a zero duration never divides.
        const double f = std::clamp((Time::timeAsDouble() - t0) / double(duration), 0.0, 1.0);
        callback(startValue + (endValue - startValue) * float(f));
        co_await nextFrame();
    }
    callback(endValue);
}

Task ShortTween::Play(float duration, std::function<void(float)> callback) {
    return Play(duration, 0.f, 1.f, std::move(callback));
}

} // namespace canopy
