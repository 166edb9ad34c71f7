#pragma once
// Steps the engine as the headless driver does: whole frames of exactly `dt` game time (1/60 s
// unless said). `afterEach`, when given, runs after every frame; tests that feed input pass
// Input::beginFrame, so what they fed is seen by the next frame and its edges are gone after it.
#include "platform/core/Engine.h"

namespace canopy::test {

inline constexpr double kFrame = 1.0 / 60.0;

inline void frames(int n, double dt = kFrame, void (*afterEach)() = nullptr) {
    for (int i = 0; i < n; ++i) {
        Engine::get().frame(dt);
        if (afterEach) afterEach();
    }
}

} // namespace canopy::test
