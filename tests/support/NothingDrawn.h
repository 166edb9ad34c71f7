#pragma once
// While one of these lives, the engine runs as a headless run that draws no frame does
// (Engine::drawsFrames false): work that only shows on screen is left undone.
#include "platform/core/Engine.h"

namespace canopy::test {

struct NothingDrawn {
    NothingDrawn() { Engine::get().setDrawsFrames(false); }
    ~NothingDrawn() { Engine::get().setDrawsFrames(true); }
    NothingDrawn(const NothingDrawn&) = delete;
    NothingDrawn& operator=(const NothingDrawn&) = delete;
};

} // namespace canopy::test
