#include "app/WebFrames.h"

#include <emscripten.h>

#include "platform/audio/SoundBank.h"

#include <cstdlib>
#include <utility>

namespace canopy::app::web {

namespace {
std::function<bool()> frameOf;
std::function<void()> endOf;

void onAnimationFrame() {
    if (frameOf()) {
        // The page has no threads to synthesize the sounds beside the game: one a frame, from
        // the first, until all are ready.
        SoundBank::shared().renderNext();
        return;
    }
    emscripten_cancel_main_loop();
    endOf();
}
} // namespace

void runFrames(std::function<bool()> frame, std::function<void()> end) {
    frameOf = std::move(frame);
    endOf = std::move(end);
    // 0 frames a second: on the browser's animation frames. Simulating an endless loop leaves the
    // caller's stack in place instead of unwinding it.
    emscripten_set_main_loop(onAnimationFrame, 0, 1);
    std::abort(); // not reached
}

} // namespace canopy::app::web
