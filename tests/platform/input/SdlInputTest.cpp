/*
 * Feeds hand-built SDL events to handleSdlEvent and checks what the global Input state then
 * reports, with no window or event queue involved. SDL measures y downwards from the top edge and
 * Input upwards from the bottom, so expected positions are flipped against the screen height,
 * which is 960 from the fixture unless a test resizes it. Mouse events carry pixels, while finger
 * events carry fractions of the window that must also be scaled.
 */
#include <SDL_events.h>
#include <SDL_touch.h>
#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"

namespace canopy::test {
namespace {

// SDL_Event is a union whose type tells the reader which member is valid, so the type passed in
// must be a mouse button one. The default device 0 stands for an ordinary mouse, as opposed to
// SDL_TOUCH_MOUSEID.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// The coordinates are fractions from 0 to 1, not pixels. The default touch device differs from
// SDL_MOUSE_TOUCHID, so the event counts as a real finger.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The keycode is what the active layout makes of the key and the scancode is its physical
// position; tests set them apart to see which one wins. A nonzero repeat marks auto-repeat.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    return e;
}

using SdlInput = InputTest;

TEST_F(SdlInput, MouseYGrowsUpwards) {
    Input::beginFrame();
    handleSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 0)); // top edge
    EXPECT_TRUE(Input::pointerDown());
    // The flip is height - y: 960 - 0 here, then 960 - 900 = 60 and 960 - 960 = 0 below.
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(100, 960));

    Input::beginFrame();
    handleSdlEvent(mouseMotion(120, 900));
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(120, 60));

    Input::beginFrame();
    handleSdlEvent(mouseButton(SDL_MOUSEBUTTONUP, 130, 960)); // bottom edge
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(130, 0));
}

TEST_F(SdlInput, OnlyRealLeftButtonIsThePointer) {
    Input::beginFrame();
    handleSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT));
    EXPECT_FALSE(Input::pointerDown());
    // SDL mirrors touches as mouse events; the finger is handled itself, so these must not count twice.
    handleSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    handleSdlEvent(mouseMotion(50, 50, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(Input::pointerDown());
    // This relies on the fixture's reset putting the pointer back to (0, 0). A mirrored motion let
    // through would have moved it to (50, 910).
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(0, 0));
    // And the reverse mirror, touches made from the mouse.
    handleSdlEvent(finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    EXPECT_FALSE(Input::pointerDown());
}

// The finger that goes down while no other is primary keeps that role, by its id, until its own up
// event. Others may land, move and lift meanwhile without pressing, moving or releasing the
// pointer.
TEST_F(SdlInput, FirstFingerIsPrimaryUntilItLifts) {
    Input::beginFrame();
    handleSdlEvent(finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f));
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(135, 720)); // (0.25 * 540, 0.75 * 960)

    Input::beginFrame();
    handleSdlEvent(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));   // second finger: ignored
    handleSdlEvent(finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f));
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(135, 720));
    handleSdlEvent(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(270, 480));

    Input::beginFrame();
    // Finger 8 lifts while 7 is still down, so an up that ignored the id would end the press too
    // early.
    handleSdlEvent(finger(SDL_FINGERUP, 8, 0.8f, 0.8f));
    EXPECT_FALSE(Input::pointerUp()) << "the second finger lifting is not the pointer";
    handleSdlEvent(finger(SDL_FINGERUP, 7, 0.5f, 1.0f));
    EXPECT_TRUE(Input::pointerUp());
    // A fraction of 1.0 is the bottom edge: (1 - 1.0) * 960 = 0.
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(270, 0));

    Input::beginFrame();
    handleSdlEvent(finger(SDL_FINGERDOWN, 9, 0.0f, 0.0f));
    EXPECT_TRUE(Input::pointerDown()) << "a new finger becomes primary once the first lifted";
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(0, 960));
}

TEST_F(SdlInput, KeysByKeycodeWithScancodeFallbackAndNoRepeats) {
    Input::beginFrame();
    handleSdlEvent(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    handleSdlEvent(keyEvent(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP));
    EXPECT_TRUE(Input::keyDown(Key::Escape));
    EXPECT_TRUE(Input::keyDown(Key::Up));

    Input::beginFrame();
    handleSdlEvent(keyEvent(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    // The repeat must not raise a new down flag, but the key stays held from the frame before.
    handleSdlEvent(keyEvent(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP, 1)); // auto-repeat
    EXPECT_TRUE(Input::keyUp(Key::Escape));
    EXPECT_FALSE(Input::keyDown(Key::Up));
    EXPECT_TRUE(Input::key(Key::Up));

    // The keycode is tried first and the scancode serves when the keycode matches no key. So
    // SDLK_z at the W position gives Z, while 0x0446 at the same position falls back to W. Caps
    // Lock matches by neither and gives no key.
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode code;
        std::optional<Key> key;
    } cases[] = {
        {SDLK_w, SDL_SCANCODE_W, Key::W},
        {SDLK_z, SDL_SCANCODE_W, Key::Z},           // AZERTY: the key says Z, so it is Z
        {0x0446, SDL_SCANCODE_W, Key::W},           // Cyrillic layout: fall back to the position
        {SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, Key::Escape}, // the phone's back key
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Key::Return},
        {SDLK_0, SDL_SCANCODE_0, Key::Num0},
        {SDLK_F12, SDL_SCANCODE_F12, Key::F12},
        {0x0431, SDL_SCANCODE_1, Key::Num1},
        {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(keyFromSdl(c.sym, c.code), c.key) << "keycode " << c.sym;
}

TEST_F(SdlInput, WindowResizeSetsScreenSizeUsedForTheFlip) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // For this window event data1 is the width and data2 the height.
    e.window.data1 = 1280;
    e.window.data2 = 720;
    handleSdlEvent(e);
    EXPECT_EQ(Input::screenWidth(), 1280);
    EXPECT_EQ(Input::screenHeight(), 720);
    handleSdlEvent(mouseMotion(0, 20));
    // 720 - 20 = 700; with the fixture's old height it would have been 940.
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(0, 700));
}

} // namespace
} // namespace canopy::test
