#pragma once
// Game controllers, through SDL's game-controller layer, as keys of the Input (Key::PadA ...):
// the game reads a pad exactly as it reads the keyboard, and the recorder and input scripts see
// its presses by name.
//
// - Buttons: A, B, X, Y, Start, Back and the d-pad, each its own key, down while held.
// - The left stick reads as four keys, StickUp ... StickRight. A push past kPressAt along one
//   side presses that side's key (the larger of the two axes decides a diagonal); it stays down,
//   and nothing else is pressed, until the stick comes back inside kReleaseAt. So a flick is one
//   press, like a swipe, a stick resting off centre (inside the dead zone) presses nothing, and a
//   stick wavering at the threshold does not stutter.
// - Hot-plug: a controller plugged in while the game runs is opened on its "added" event and
//   closed on its "removed" one; the keys it held go up when it goes. Each is logged by name.
//   Every connected controller drives the same keys.
//
// Virtual pad: a controller made in software on SDL's virtual joystick (SDL 2.26), which SDL's
// controller layer treats as any other: it is plugged in and out with attachVirtual() and
// detachVirtual(), and its buttons and stick are set here. Input scripts' `pad` lines drive it,
// so the real executable can be played by a controller in tests, with or without a window.
#include <SDL_gamecontroller.h>

#include "platform/input/Key.h"

union SDL_Event;

namespace canopy {

// The stick's two thresholds, as fractions of its full travel.
inline constexpr float kStickPressAt = 0.55f;
inline constexpr float kStickReleaseAt = 0.3f;

// The stick-flick state of one stick: which side is held, if any. Pure, for the tests.
struct StickFlick {
    enum class Side { None, Up, Down, Left, Right };
    Side held = Side::None;
    // x to the right, y upwards, each -1..1. Returns the side pressed by this move (None when
    // nothing new is pressed); `released` tells the side let go first, if any.
    Side move(float x, float y, Side* released);
};

class GamePads {
public:
    // Starts SDL's controller layer (once); false, logged, when it cannot start. Controllers
    // already plugged in arrive as "added" events.
    static bool init();
    static bool running();
    // Closes every controller and the virtual pad, and stops the layer.
    static void shutdown();
    // Controller events into keys; other events are left alone. Returns whether it was one.
    static bool handleEvent(const SDL_Event& event);
    static int connectedCount();

    // The virtual pad. attachVirtual starts the layer if needed; false, logged, if SDL cannot
    // make the device. Buttons are named by their key (PadA ... PadRight); the stick by its axes.
    static bool attachVirtual();
    static void detachVirtual();
    static bool virtualAttached();
    static void setVirtualButton(Key button, bool down);
    static void setVirtualStick(float x, float y); // x right, y up, -1..1
};

} // namespace canopy
