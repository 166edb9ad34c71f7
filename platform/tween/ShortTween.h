#pragma once
// The short tween: a per-frame interpolation run as a timed task of the caller's component.
//   startTask(ShortTween::Play(0.29f, 0.f, 1.f, [this](float t) { step(t); }));
// The first call happens as soon as the task is started (t = start value); then once a frame with
// the value at (clock - t0) / duration, clamped; once the clock reaches t0 + duration, one last call
// with the end value. Duration 0: a single call with the end value.
#include <functional>

#include "platform/time/Task.h"

namespace canopy {

struct ShortTween {
    static Task Play(float duration, float startValue, float endValue, std::function<void(float)> callback);
    static Task Play(float duration, std::function<void(float)> callback);
};

} // namespace canopy
