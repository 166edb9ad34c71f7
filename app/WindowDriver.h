#pragma once
// The window and the frame loop of a session: opening the window at a size that fits the screen it
// opens on (or the size it had last time), game controllers plugged in and out while it runs (through
// platform/input/GamePads), the desktop keys (F11 and Alt+Enter toggle fullscreen),
// pausing when the window loses the focus, frame pacing, the frames a headless run draws, and the
// frame-time benchmark (--bench-frames).
#include <functional>
#include <optional>
#include <string>

#include "app/Options.h"

union SDL_Event;

namespace canopy {
class InputScriptPlayer;
}

namespace canopy::app {

class SessionOutputs;
class TraceWriter;

// Exit code of a window session without a display.
constexpr int kExitNoDisplay = 3;

// The window size for a session without --width/--height: the remembered one, or portrait 9:16
// taking at most 90 % of the usable screen height (and never above 960 px), so no part is off screen.
struct WindowSize {
    int width = 540, height = 960;
};
WindowSize defaultWindowSize(int usableWidth, int usableHeight, int storedWidth, int storedHeight);

// Whether a window's frame now counts towards choosing the graphics quality: while no level is
// chosen yet, the frames of a run in play on the track of every run, once the tutorial is done. Not
// the menu, the pause screen or the end screen, and not the tutorial's piece: they are lighter than
// the track (the menu far lighter, the tutorial's few obstacles and coins a tenth or more), and a
// choice made on them would keep a level the machine cannot run.
bool measuresGraphicsQuality();

class WindowDriver {
public:
    // Opens the window (or the offscreen context for headless screenshots and benchmarks). Returns an
    // exit code to stop with: kExitNoDisplay when a window was asked for and there is no display.
    std::optional<int> open(const Options& o);
    // Runs frames until the game quits or the limits of the options are reached. Returns the exit
    // code: 0, or 1 when an output could not be written (the run stops at once).
    int run(const Options& o, TraceWriter& trace, SessionOutputs& outputs, InputScriptPlayer* script);
    bool drawing() const { return drawing_; }
    // Another source of input, played every frame after the script (the bot), with the frame number
    // and the game time the frame will have.
    void setFrameInput(std::function<void(int frame, double time)> input) { frameInput_ = std::move(input); }
    // In the page run() never returns (the browser's animation frames drive the frames): this is
    // called with its exit code instead, after the last frame.
    void setOnEnd(std::function<void(int exitCode)> onEnd) { onEnd_ = std::move(onEnd); }

private:
    void handleWindowEvent(const SDL_Event& ev);
    void toggleFullscreen();
    void rememberWindow();
    bool drawing_ = false;
    bool visible_ = false;
    bool fullscreen_ = false;
    bool remember_ = false;
    std::function<void(int, double)> frameInput_;
    std::function<void(int)> onEnd_;
};

} // namespace canopy::app
