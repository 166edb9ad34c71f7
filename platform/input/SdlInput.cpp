/*
 * Offers each SDL event to GamePads first and translates what is left into Input calls. Mouse and
 * touch feed the same pointer, in pixels with y up, while keys go through a keycode lookup and
 * then a scancode lookup. The state kept here between events is which finger holds the pointer; it
 * lives at file level, so all callers share it.
 */
#include "platform/input/SdlInput.h"

#include <array>
#include <cstdint>

#include <SDL_events.h>
#include <SDL_keycode.h>
#include <SDL_touch.h>

#include "platform/input/GamePads.h"
#include "platform/input/Input.h"

namespace canopy {
namespace {

// The two ids mean something only while this flag is true, so clearing the flag alone forgets the
// finger.
bool primaryFingerDown = false;
SDL_TouchID primaryTouch = 0;
SDL_FingerID primaryFinger = 0;

// Key lists W, A, S and D ahead of the other letters, so a letter's value cannot be computed from
// its offset. The table bridges that: SDLK_d is 3 past SDLK_a and selects Key::D.
constexpr std::array<Key, 26> kLetters = {
    Key::A, Key::B, Key::C, Key::D, Key::E, Key::F, Key::G, Key::H, Key::I,
    Key::J, Key::K, Key::L, Key::M, Key::N, Key::O, Key::P, Key::Q, Key::R,
    Key::S, Key::T, Key::U, Key::V, Key::W, Key::X, Key::Y, Key::Z,
};
constexpr std::array<Key, 10> kDigits = {
    Key::Num0, Key::Num1, Key::Num2, Key::Num3, Key::Num4,
    Key::Num5, Key::Num6, Key::Num7, Key::Num8, Key::Num9,
};
constexpr std::array<Key, 12> kFunctionKeys = {
    Key::F1, Key::F2, Key::F3, Key::F4, Key::F5, Key::F6,
    Key::F7, Key::F8, Key::F9, Key::F10, Key::F11, Key::F12,
};

std::optional<Key> fromKeycode(int sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return kLetters[std::size_t(sym - SDLK_a)];
    if (sym >= SDLK_0 && sym <= SDLK_9) return kDigits[std::size_t(sym - SDLK_0)];
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return kFunctionKeys[std::size_t(sym - SDLK_F1)];
    switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return std::nullopt;
    }
}

std::optional<Key> fromScancode(int code) {
    // Letter scancodes name positions on a US keyboard, so on a Cyrillic layout the key where W
    // would be still gives Key::W.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return kLetters[std::size_t(code - SDL_SCANCODE_A)];
    // Scancodes run 1..9 then 0.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return kDigits[std::size_t(code - SDL_SCANCODE_1 + 1)];
    if (code == SDL_SCANCODE_0) return Key::Num0;
    // Everything else has the same meaning whatever the layout; the keycode already said it.
    return std::nullopt;
}

// At a height of 720, SDL's 0 becomes 720 and 700 becomes 20. The height is read on each call, so
// it follows window resizes.
float flipY(float y) { return float(Input::screenHeight()) - y; }

void onFinger(const SDL_TouchFingerEvent& f, Uint32 type) {
    if (f.touchId == SDL_MOUSE_TOUCHID) return;
    const float x = f.x * float(Input::screenWidth());
    // Touch coordinates run from 0 to 1, so the flip comes before the scaling: 0.25 from the top
    // at height 720 gives 540.
    const float y = (1.0f - f.y) * float(Input::screenHeight());
    const bool isPrimary = primaryFingerDown && f.touchId == primaryTouch && f.fingerId == primaryFinger;
    switch (type) {
    case SDL_FINGERDOWN:
        // A second finger does not inherit the pointer when the first lifts, since its moves and
        // its lift fail the isPrimary test. The pointer goes down again only with a new touch.
        if (primaryFingerDown) return;
        primaryFingerDown = true;
        primaryTouch = f.touchId;
        primaryFinger = f.fingerId;
        Input::pointerPress(x, y);
        return;
    case SDL_FINGERMOTION:
        if (isPrimary) Input::pointerMove(x, y);
        return;
    case SDL_FINGERUP:
        if (!isPrimary) return;
        primaryFingerDown = false;
        Input::pointerRelease(x, y);
        return;
    default: return;
    }
}

} // namespace

std::optional<Key> keyFromSdl(int keycode, int scancode) {
    // The keycode wins when both would match: on a French layout the key at the US Q position
    // reports SDLK_a and gives Key::A.
    if (auto k = fromKeycode(keycode)) return k;
    return fromScancode(scancode);
}

// Sends no release to Input. A finger still on the screen is ignored from here on, until a new
// touch goes down.
void resetSdlInput() { primaryFingerDown = false; }

void handleSdlEvent(const SDL_Event& e) {
    // A true result ends the handling here, so an event taken by GamePads does not reach the cases
    // below.
    if (GamePads::handleEvent(e)) return;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const SDL_MouseButtonEvent& b = e.button;
        if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return;
        const float x = float(b.x), y = flipY(float(b.y));
        if (e.type == SDL_MOUSEBUTTONDOWN)
            Input::pointerPress(x, y);
        else
            Input::pointerRelease(x, y);
        return;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        Input::pointerMove(float(e.motion.x), flipY(float(e.motion.y)));
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: onFinger(e.tfinger, e.type); return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) return;
        auto k = keyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
        if (!k) return;
        if (e.type == SDL_KEYDOWN)
            Input::keyPress(*k);
        else
            Input::keyRelease(*k);
        return;
    }
    case SDL_WINDOWEVENT:
        // SDL can send both events for one resize; the second then just sets the same size again.
        // Pointer events handled after this are scaled and flipped with the new size.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
            Input::setScreenSize(e.window.data1, e.window.data2);
        return;
    default: return;
    }
}

} // namespace canopy
