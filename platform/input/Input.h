#pragma once
// The input the game reads each frame: the primary pointer (mouse or first finger), keys,
// the screen size and the virtual button "Fire1".
//
// Frame model. The engine calls beginFrame() at the start of every frame, then feeds that
// frame's events (SDL translation, an input script), then runs the game, which queries.
// "Down" and "up" flags therefore mean "happened among this frame's events"; they are
// cleared by the next beginFrame(). A press and a release inside one frame leave both
// flags set. "Held" means down at some moment of this frame: down now, or pressed this
// frame, so a key tapped and released between two frames is still seen as held once (the
// back key is tested as held).
//
// Redundant events are ignored: a press of something already down, a release of something
// not down (a release only moves the pointer then). Only effective changes reach the
// observer, so a recording holds no noise.
//
// Coordinates are pixels with the origin at the bottom-left and y growing upwards.
// State is global and single-threaded, like the rest of the frame loop; nothing here
// allocates once running.
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/input/Key.h"

namespace canopy {

// Sees every effective change made through the feeding API (the recorder).
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void onBeginFrame() = 0;
    virtual void onPointerPress(glm::vec2 position) = 0;
    virtual void onPointerMove(glm::vec2 position) = 0;
    virtual void onPointerRelease(glm::vec2 position) = 0;
    virtual void onKeyPress(Key key) = 0;
    virtual void onKeyRelease(Key key) = 0;
};

class Input {
public:
    // ---- Queries (the game) ----
    static bool pointerDown();  // the primary pointer went down this frame
    static bool pointerUp();    // it was released this frame
    static bool pointerHeld();  // down at some moment of this frame
    static glm::vec2 pointerPosition(); // last known position, also while not pressed
    static int screenWidth();
    static int screenHeight();

    static bool keyDown(Key key); // pressed this frame
    static bool key(Key key);     // held (see the frame model above)
    static bool keyUp(Key key);   // released this frame

    // Virtual buttons by name. "Fire1" is the primary click or tap. An unknown name is
    // logged once and reads as never pressed.
    static bool buttonDown(std::string_view name);
    static bool button(std::string_view name);
    static bool buttonUp(std::string_view name);

    // ---- Feeding (drivers, scripts) ----
    static void beginFrame();
    static void pointerPress(float x, float y);
    static void pointerMove(float x, float y);
    static void pointerRelease(float x, float y);
    static void keyPress(Key key);
    static void keyRelease(Key key);
    // A size below 1 is logged and ignored. The default is the headless 540x960.
    static void setScreenSize(int width, int height);

    // Forgets every pressed key and the pointer without raising up flags; keeps the screen
    // size and the observer. Not seen by the observer.
    static void reset();

    // One observer at a time; nullptr detaches. The observer must outlive its attachment.
    static void setObserver(InputObserver* observer);
    static InputObserver* observer();
};

} // namespace canopy
