#pragma once
// The frame loop of the page: the browser calls back once per animation frame, and the program
// must return to it in between, so a loop of its own would freeze the tab.
#include <functional>

namespace canopy::app::web {

// Runs frame() on every animation frame until it returns false, then end(). Never returns: the
// caller's stack stays as it is (its locals live on for the callbacks) while the browser runs
// the frames.
[[noreturn]] void runFrames(std::function<bool()> frame, std::function<void()> end);

} // namespace canopy::app::web
