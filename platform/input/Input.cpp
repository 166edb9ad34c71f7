/*
 * Keeps the pointer, key and screen state and answers the game's queries from it. The feeding
 * calls compare each event with the "now" state, and a real press or release changes that state,
 * raises a flag and then tells the observer. beginFrame lowers the flags but leaves the "now"
 * state, so something held stays held across frames. Queries only read, apart from logging an
 * unknown button name.
 */
#include "platform/input/Input.h"

#include <array>
#include <cstddef>
#include <set>
#include <string>

#include "platform/base/Log.h"

namespace canopy {
namespace {

constexpr std::string_view kFire1 = "Fire1";

// The "now" members last until a release or a reset; the pressed and released ones last for one
// frame.
struct InputState {
    bool pointerNow = false; // the pointer is down after the events applied so far
    bool pointerPressed = false;
    bool pointerReleased = false;
    glm::vec2 pointer{0.0f, 0.0f};
    std::array<bool, kKeyCount> keyNow{};
    std::array<bool, kKeyCount> keyPressed{};
    std::array<bool, kKeyCount> keyReleased{};
    int width = 540;
    int height = 960;
    InputObserver* observer = nullptr;
};

// Built on first use, so a call made during static initialization finds it ready.
InputState& inputState() {
    static InputState s;
    return s;
}

// Out-of-range values (a cast from bad data) read as "not pressed" instead of indexing past
// the arrays.
bool validKey(Key k, std::size_t& index) {
    // A negative value wraps to a huge index, so the one comparison below covers both ends.
    index = static_cast<std::size_t>(k);
    return index < kKeyCount;
}

// The match is exact, including case. Callers test this first, so any other name reads as not
// pressed.
bool isFire1(std::string_view name) {
    if (name == kFire1) return true;
    // Logged once per name so a typo in a per-frame query doesn't flood the log.
    static std::set<std::string, std::less<>> reported;
    // The transparent comparator lets find take the string_view as it is; a string is built only
    // the first time a name turns up.
    if (reported.find(name) == reported.end()) {
        reported.emplace(name);
        logLine("Input: unknown virtual button '", name, "' (known: ", kFire1, ")");
    }
    return false;
}

} // namespace

bool Input::pointerDown() { return inputState().pointerPressed; }
bool Input::pointerUp() { return inputState().pointerReleased; }
bool Input::pointerHeld() { return inputState().pointerNow || inputState().pointerPressed; }
glm::vec2 Input::pointerPosition() { return inputState().pointer; }
int Input::screenWidth() { return inputState().width; }
int Input::screenHeight() { return inputState().height; }

bool Input::keyDown(Key k) {
    std::size_t i;
    // validKey must stand on the left: it sets i, and its result guards the array access.
    return validKey(k, i) && inputState().keyPressed[i];
}

bool Input::key(Key k) {
    std::size_t i;
    // In the frame that releases a key pressed in an earlier frame, both parts are false: keyUp is
    // true and key is already false.
    return validKey(k, i) && (inputState().keyNow[i] || inputState().keyPressed[i]);
}

bool Input::keyUp(Key k) {
    std::size_t i;
    return validKey(k, i) && inputState().keyReleased[i];
}

bool Input::buttonDown(std::string_view name) { return isFire1(name) && pointerDown(); }
bool Input::button(std::string_view name) { return isFire1(name) && pointerHeld(); }
bool Input::buttonUp(std::string_view name) { return isFire1(name) && pointerUp(); }

void Input::beginFrame() {
    InputState& s = inputState();
    s.pointerPressed = false;
    s.pointerReleased = false;
    s.keyPressed.fill(false);
    s.keyReleased.fill(false);
    // Told after the flags are cleared and before the frame's events, which lets the recorder
    // count the frame before it stamps them.
    if (s.observer) s.observer->onBeginFrame();
}

void Input::pointerPress(float x, float y) {
    InputState& s = inputState();
    s.pointer = {x, y};
    // A second press while down counts as a move, and the observer hears of it as one, so its last
    // position agrees with ours.
    if (s.pointerNow) {
        if (s.observer) s.observer->onPointerMove(s.pointer);
        return;
    }
    s.pointerNow = true;
    s.pointerPressed = true;
    if (s.observer) s.observer->onPointerPress(s.pointer);
}

// Nothing is filtered here: a move to the same position is reported too.
void Input::pointerMove(float x, float y) {
    InputState& s = inputState();
    s.pointer = {x, y};
    if (s.observer) s.observer->onPointerMove(s.pointer);
}

void Input::pointerRelease(float x, float y) {
    InputState& s = inputState();
    s.pointer = {x, y};
    // Without a press before it there is no "up" flag, but the position is still taken and
    // reported as a move.
    if (!s.pointerNow) {
        if (s.observer) s.observer->onPointerMove(s.pointer);
        return;
    }
    s.pointerNow = false;
    s.pointerReleased = true;
    if (s.observer) s.observer->onPointerRelease(s.pointer);
}

void Input::keyPress(Key k) {
    std::size_t i;
    if (!validKey(k, i)) {
        logLine("Input: key press with an invalid key value ", static_cast<int>(k), " ignored");
        return;
    }
    InputState& s = inputState();
    // Keyboard auto-repeat ends here; otherwise each repeat would raise the pressed flag again.
    if (s.keyNow[i]) return;
    s.keyNow[i] = true;
    s.keyPressed[i] = true;
    if (s.observer) s.observer->onKeyPress(k);
}

void Input::keyRelease(Key k) {
    std::size_t i;
    if (!validKey(k, i)) {
        logLine("Input: key release with an invalid key value ", static_cast<int>(k), " ignored");
        return;
    }
    InputState& s = inputState();
    if (!s.keyNow[i]) return;
    s.keyNow[i] = false;
    // keyPressed is left alone, so a tap within one frame shows both flags.
    s.keyReleased[i] = true;
    if (s.observer) s.observer->onKeyRelease(k);
}

void Input::setScreenSize(int width, int height) {
    // Both sides are checked together, so 0x960 does not change the height either.
    if (width < 1 || height < 1) {
        logLine("Input: screen size ", width, "x", height, " ignored (both must be at least 1); keeping ",
                inputState().width, "x", inputState().height);
        return;
    }
    inputState().width = width;
    inputState().height = height;
}

// Replaces the whole state and puts back the three kept members. A later release of a key that was
// down at the reset finds it up and is dropped.
void Input::reset() {
    InputState& s = inputState();
    int w = s.width, h = s.height;
    InputObserver* o = s.observer;
    s = InputState{};
    s.width = w;
    s.height = h;
    s.observer = o;
}

void Input::setObserver(InputObserver* observer) { inputState().observer = observer; }
InputObserver* Input::observer() { return inputState().observer; }

} // namespace canopy
