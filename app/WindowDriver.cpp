#include "app/WindowDriver.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/FramePacer.h"
#include "app/QuitSignals.h"
#include "app/SessionOutputs.h"
#include "app/TraceWriter.h"
#include "game_flow/GameGlobals.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/input/GamePads.h"
#include "platform/input/Input.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/input/SdlInput.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/Store.h"
#include "platform/time/Time.h"

#ifdef __EMSCRIPTEN__
#include "app/WebFrames.h"
#endif

namespace canopy::app {

namespace {
constexpr const char* kStoreWidth = "windowWidth";
constexpr const char* kStoreHeight = "windowHeight";
constexpr const char* kStoreFullscreen = "windowFullscreen";

// The benchmark counts the frames it drew (a frame in which a new scene became active draws
// nothing), or those run when nothing can be drawn.
bool timeUp(const Options& o, long framesRun, long framesDrawn, bool drawing) {
    if (o.benchFrames && (drawing ? framesDrawn : framesRun) >= *o.benchFrames) return true;
    if (o.frames && framesRun >= *o.frames) return true;
    if (o.seconds && Time::timeAsDouble() >= *o.seconds - 1e-9) return true;
    return false;
}

// Taken before main() runs: the start of the launch, as near as the program can see it.
const FramePacer::Nanos kLaunch = FramePacer::now();

// SDL returns null when video is not initialised; the two named drivers accept windows but show
// them nowhere.
bool headlessDriver() {
    const char* d = SDL_GetCurrentVideoDriver();
    return !d || std::string_view(d) == "offscreen" || std::string_view(d) == "dummy";
}
} // namespace

bool measuresGraphicsQuality() {
    return GraphicsQuality::measuring() && GameGlobals::instance &&
           GameGlobals::instance->currentGameState == GameStateName::gameRunning &&
           Store::get().getInt("tutorial", 0) == 1;
}

// With nothing stored, a usable 1920x1080 gives height min(960, 972) = 960 and width 540; 1366x728
// gives 655 and 368. A stored size is clamped side by side and may lose its proportions: 1600x900
// on 1366x728 becomes 1366x728.
WindowSize defaultWindowSize(int usableWidth, int usableHeight, int storedWidth, int storedHeight) {
    WindowSize s;
    if (usableWidth < 64 || usableHeight < 64) {
        usableWidth = 1280; // the screen is not known: a size that fits the smallest common one
        usableHeight = 720;
    }
    if (storedWidth >= 64 && storedHeight >= 64) {
        s.width = std::min(storedWidth, usableWidth);
        s.height = std::min(storedHeight, usableHeight);
        return s;
    }
    s.height = std::min(960, usableHeight * 9 / 10);
    s.width = std::min(usableWidth, s.height * 9 / 16);
    return s;
}

std::optional<int> WindowDriver::open(const Options& o) {
    const bool bench = o.benchFrames.has_value();
    const bool wantContext = !o.headless || !o.screenshotFile.empty() || bench;
    if (o.headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!std::getenv("XDG_RUNTIME_DIR")) setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    // Without a context nothing is ever drawn; whatever only shows on screen can be skipped.
    Engine::get().setDrawsFrames(wantContext);
    if (!wantContext) {
        Input::setScreenSize(o.width, o.height);
        return std::nullopt;
    }
    visible_ = !o.headless;
    int width = o.width, height = o.height;
    if (visible_) {
        // A window needs a display: without one the game would run on unseen.
        const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!up || headlessDriver()) {
            std::string why = up ? "" : SDL_GetError();
            if (why.empty())
                why = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ? "no video driver can reach it"
                                                                               : "DISPLAY is not set";
            std::fprintf(stderr, "canopy-dash: no display to open the window on (%s); run with --headless to play without one\n",
                         why.c_str());
            if (up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return kExitNoDisplay;
        }
        if (!o.sizeGiven && !bench) {
            SDL_Rect usable{0, 0, 0, 0};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
            const WindowSize s = defaultWindowSize(usable.w, usable.h, Store::get().getInt(kStoreWidth, 0),
                                                   Store::get().getInt(kStoreHeight, 0));
            width = s.width;
            height = s.height;
            remember_ = true;
        }
    }
    drawing_ = RenderSystem::get().init(width, height, "Canopy Dash", visible_);
    if (visible_) SDL_QuitSubSystem(SDL_INIT_VIDEO); // the renderer holds its own reference now
    if (!drawing_) {
        Input::setScreenSize(width, height);
        if (visible_) {
            std::fprintf(stderr, "canopy-dash: the window could not be opened (see the line above)\n");
            return kExitNoDisplay;
        }
        Log::write("No display: the game runs without drawing");
        return std::nullopt;
    }
    SDL_Window* w = RenderSystem::get().window();
    if (visible_) {
        SDL_SetWindowMinimumSize(w, 320, 320);
        if (remember_ && Store::get().getInt(kStoreFullscreen, 0) == 1) toggleFullscreen();
        int ww = width, wh = height;
        SDL_GetWindowSize(w, &ww, &wh);
        RenderSystem::get().resize(ww, wh);
    }
    if (bench || !visible_) RenderSystem::get().setVsync(false);
    // A window plays with controllers too (headless runs take only an input script's virtual one).
    if (visible_ && !bench) GamePads::init();
    Input::setScreenSize(Input::screenWidth() > 0 ? Input::screenWidth() : width,
                         Input::screenHeight() > 0 ? Input::screenHeight() : height);
    return std::nullopt;
}

void WindowDriver::toggleFullscreen() {
    SDL_Window* w = RenderSystem::get().window();
    if (!w) return;
    const bool on = !fullscreen_;
    if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logLine("Fullscreen could not be ", on ? "entered" : "left", ": ", SDL_GetError());
        return;
    }
    // Changed only after SDL has agreed, so the flag keeps matching the window when a switch
    // fails.
    fullscreen_ = on;
    rememberWindow();
}

void WindowDriver::rememberWindow() {
    if (!remember_) return;
    SDL_Window* w = RenderSystem::get().window();
    if (!w) return;
    Store& store = Store::get();
    // Each value is compared before it is set, so an unchanged window causes no store write.
    if (store.getInt(kStoreFullscreen, 0) != int(fullscreen_)) store.setInt(kStoreFullscreen, fullscreen_ ? 1 : 0);
    if (fullscreen_) return; // the windowed size stays what it was
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    // The same lower limit as in defaultWindowSize(), which would ignore a smaller stored size.
    if (ww < 64 || wh < 64) return;
    if (store.getInt(kStoreWidth, 0) != ww) store.setInt(kStoreWidth, ww);
    if (store.getInt(kStoreHeight, 0) != wh) store.setInt(kStoreHeight, wh);
}

void WindowDriver::handleWindowEvent(const SDL_Event& ev) {
    Engine& engine = Engine::get();
    switch (ev.type) {
    case SDL_QUIT: engine.requestQuit(); return;
    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            RenderSystem::get().resize(ev.window.data1, ev.window.data2);
            // In fullscreen this event carries the screen's size, which must not replace the
            // windowed one.
            if (!fullscreen_) rememberWindow();
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (GameGlobals::instance) GameGlobals::instance->pauseOnFocusLoss();
            return;
        case SDL_WINDOWEVENT_CLOSE: engine.requestQuit(); return;
        default: return;
        }
    case SDL_KEYDOWN: {
        // Holding the key sends repeats, and each would toggle the window again.
        if (ev.key.repeat) return;
        const SDL_Keycode k = ev.key.keysym.sym;
        const bool altEnter = (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT);
        if (k == SDLK_F11 || altEnter) toggleFullscreen();
        return;
    }
    default: return;
    }
}

int WindowDriver::run(const Options& o, TraceWriter& trace, SessionOutputs& outputs, InputScriptPlayer* script) {
    Engine& engine = Engine::get();
    RenderSystem& render = RenderSystem::get();
    const bool bench = o.benchFrames.has_value();
    // A window runs on the wall clock; headless and the benchmark step exactly 1/60 s a frame.
    const bool realTime = visible_ && !bench;
    const double fixedFrame = 1.0 / 60.0;
    long framesRun = 0;
    int exitCode = 0;
    bool shotTaken = o.screenshotFile.empty();
    FramePacer pacer(engine.targetFrameRate());
    if (drawing_ && visible_) {
        SDL_DisplayMode mode{};
        if (SDL_GetCurrentDisplayMode(0, &mode) == 0) pacer.setDisplayRate(mode.refresh_rate);
    }
    std::vector<double> frameTimes;
    if (bench) frameTimes.reserve(size_t(*o.benchFrames));

    bool menuShown = false;
    // Drawing is sent to the rasterizer and the swap that shows it waits until the next frame's game
    // step is done: on a software rasterizer the step then runs while the frame is being drawn
    // instead of before it (about 1 ms of a 13 ms frame at 1280 x 720). Not where the world was drawn
    // in its own smaller target (graphics quality 1 and 0): that frame is drawn in two parts, and waiting
    // measured slower there. The start-up benchmark swaps at once (its figure is the first menu on
    // screen).
    const bool deferSwaps = visible_ && !o.benchStartup;
    bool swapPending = false;
#ifndef __EMSCRIPTEN__
    bool unsynced = false; // vsync is off while the graphics quality is measured
#endif
    auto swap = [&] {
        swapPending = false;
        const FramePacer::Nanos swapStart = FramePacer::now();
        render.present();
        if (realTime) pacer.noteSwap(FramePacer::now() - swapStart);
        if (!menuShown && GameGlobals::instance && GameGlobals::instance->currentGameState == GameStateName::openingScene) {
            menuShown = true;
            const FramePacer::Nanos sinceLaunch = FramePacer::now() - kLaunch;
            logLine("Main menu on screen ", sinceLaunch / 1'000'000, " ms after launch (frame ", framesRun, ")");
            if (o.benchStartup) {
                std::printf("startup=%.1f ms\n", double(sinceLaunch) * 1e-6);
                std::fflush(stdout);
            }
        }
    };
    FramePacer::Nanos last = FramePacer::now();
    // One frame; false once the session is over. A loop runs it on the desktop, the browser's
    // animation frames in the page.
    auto frame = [&]() -> bool {
        if (engine.quitRequested() || timeUp(o, framesRun, long(frameTimes.size()), drawing_)) return false;
        if (const int sig = quitSignal()) {
            logLine("Quitting on signal ", sig, " (", sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "SIGHUP", ")");
            return false;
        }
        double dt = fixedFrame;
        FramePacer::Nanos frameStart = FramePacer::now();
        // While the graphics quality is being chosen, the frames of a run in play run back to back,
        // as in the frame benchmark, and the display does not hold their swaps (see below).
        const bool measuring = realTime && visible_ && measuresGraphicsQuality();
#ifndef __EMSCRIPTEN__ // the page's frames come when the browser draws: nothing to wait for
        if (measuring != unsynced) {
            unsynced = measuring;
            render.setVsync(!unsynced);
        }
#endif
        if (realTime) {
            pacer.setRate(std::max(1, engine.targetFrameRate()));
#ifndef __EMSCRIPTEN__
            if (!measuring) FramePacer::sleepFor(pacer.waitBefore(frameStart));
#endif
            frameStart = FramePacer::now();
            dt = std::min(double(frameStart - last) * 1e-9, 0.25);
            if (dt <= 0.0) dt = 1e-4;
        }
        last = frameStart;

        Input::beginFrame();
        if (drawing_ || GamePads::running()) {
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) {
                handleWindowEvent(ev);
                handleSdlEvent(ev);
            }
        }
        if (script) script->apply(int(framesRun), Time::timeAsDouble() + dt);
        if (frameInput_) frameInput_(int(framesRun), Time::timeAsDouble() + dt);
        const Scene* sceneBefore = &engine.activeScene();
        engine.frame(dt);
        ++framesRun;
        if (swapPending) swap();
        trace.frameDone();
        if (trace.failed()) {
            std::fprintf(stderr, "canopy-dash: --trace: %s; stopping\n", trace.error().c_str());
            exitCode = 1;
            return false;
        }
        if (!outputs.frameDone()) {
            std::fprintf(stderr, "canopy-dash: %s; stopping\n", outputs.error().c_str());
            exitCode = 1;
            return false;
        }
        if (!drawing_) return true;

        // A scene that became active at the end of this frame has not run its start steps: its
        // interface is not laid out yet, so the frame on screen stays the previous one (and a
        // screenshot due now is taken of the next frame).
        if (&engine.activeScene() != sceneBefore) return true;
        const bool shotDue = !shotTaken && Time::timeAsDouble() + 1e-9 >= o.screenshotAt;
        // Headless runs draw only what a screenshot needs; windows and the benchmark draw every frame.
        if (!visible_ && !bench && !shotDue) return true;
        render.render();
        if (shotDue) {
            shotTaken = true;
            if (!outputs.writeScreenshot()) {
                std::fprintf(stderr, "canopy-dash: %s; stopping\n", outputs.error().c_str());
                exitCode = 1;
                return false;
            }
            logLine("Screenshot saved to ", o.screenshotFile);
            // Headless, the picture is all that was asked for unless a length was given too.
            if (!visible_ && !bench && !o.seconds && !o.frames) return false;
        }
        // A measured frame's drawing is finished before its swap, so that a swap that waits for the
        // display can be told from one that copies the frame out (a deferred swap would hold the next
        // frame's game step too). The frame counts if the run is still in play at its end.
        const bool measured = measuring && measuresGraphicsQuality();
        FramePacer::Nanos workEnd = 0, swapEnd = 0;
        if (measured) {
            render.finish();
            workEnd = FramePacer::now();
            swap();
            swapEnd = FramePacer::now();
        } else if (visible_) {
            if (deferSwaps && render.worldScale() >= 1.f) {
                render.flush();
                swapPending = true;
            } else {
                swap();
                if (o.benchStartup && menuShown) return false;
            }
        }
        // An offscreen frame is done before the next begins. A window's frame is timed as the player
        // gets it: from the start of the frame until it is handed to the screen, the swap waiting for
        // what is still being drawn, as in the normal loop (no glFinish that would keep the game
        // thread and the rasterizer from overlapping). Where the swap waits for the next frame's
        // game step, the frame is timed to the end of its drawing, and the swap of the one before
        // it, inside it, takes the place of its own.
        if (!visible_) render.finish();
        const FramePacer::Nanos frameEnd = FramePacer::now();
        if (measured)
            GraphicsQuality::noteFrame(
                GraphicsQuality::frameCost(double(workEnd - frameStart) * 1e-9, double(swapEnd - workEnd) * 1e-9));
        if (bench) frameTimes.push_back(double(frameEnd - frameStart) * 1e-9);
        return true;
    };
    // What follows the last frame; returns the exit code.
    auto finish = [&]() -> int {
        if (swapPending) swap();
        GamePads::shutdown();
        if (!shotTaken) {
            Log::write(!drawing_  ? "Screenshot not taken: nothing is being drawn (no display)"
                       : exitCode ? "Screenshot not taken"
                                  : "Screenshot not taken: the run ended before --at");
            outputs.screenshotNotTaken();
        }
        if (bench) {
            if (frameTimes.empty()) {
                std::printf("no frames drawn (no display?)\n");
                exitCode = std::max(exitCode, 1); // a benchmark without figures has failed
            } else {
                const FrameTimeSummary s = summarizeFrameTimes(frameTimes.data(), int(frameTimes.size()));
                std::printf("frames=%zu size=%dx%d quality=%d scale=%.2f mean=%.2f ms\n", frameTimes.size(),
                            Input::screenWidth(), Input::screenHeight(), GraphicsQuality::level(),
                            double(render.worldScale()), s.mean);
                // What the last frame sent: with 1/60 s a frame, --bench-frames 1200 ends at 20 s of play.
                const RenderSystem::FrameStats& f = render.lastFrame();
                std::printf("last frame: %d meshes, %d triangles, %d vertices, %d draw calls; shadows of %d: %d triangles, "
                            "%d vertices, %d draw calls; interface %d triangles; %d draw calls in all\n",
                            f.instances, f.triangles, f.vertices, f.worldDrawCalls, f.shadows, f.shadowTriangles,
                            f.shadowVertices, f.shadowDrawCalls, f.uiTriangles, f.drawCalls);
                std::printf("p50=%.2f p95=%.2f p99=%.2f fps=%.1f\n", s.p50, s.p95, s.p99, s.fps);
            }
            std::fflush(stdout);
        }
        return exitCode;
    };
#ifdef __EMSCRIPTEN__
    web::runFrames(frame, [&] { onEnd_(finish()); });
#endif
    while (frame()) {
    }
    return finish();
}

} // namespace canopy::app
