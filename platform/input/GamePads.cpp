/*
 * Turns SDL game-controller events into key presses and releases on Input. handleEvent finds the
 * open pad by its instance id, translates the button or the left stick's position into a Key, and
 * goes through press or release, which also note the key in that pad's holds. closePad reads holds
 * to let go whatever the pad still had down. Everything works on one static State. The virtual pad
 * talks to SDL, not to Input, so its changes come back through handleEvent like those of a real
 * controller.
 */
#include "platform/input/GamePads.h"

#include <array>
#include <cmath>
#include <optional>

#include <SDL.h>

#include "platform/base/Log.h"
#include "platform/input/Input.h"

namespace canopy {
namespace {

constexpr int kMaxPads = 8;

// One slot of the pad table, free while controller is null. holds marks the keys this pad pressed
// and has not yet released.
struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    // SDL reports one axis per event, but a flick is judged on both, so the last value of each is
    // kept here.
    float stickX = 0.f, stickY = 0.f;
    StickFlick flick;
    std::array<bool, kKeyCount> holds{};
};

struct State {
    bool running = false;
    std::array<Pad, kMaxPads> pads;
    int virtualIndex = -1; // SDL's device index of the virtual pad, while attached
    SDL_Joystick* virtualJoystick = nullptr;
};

State& state() {
    static State s;
    return s;
}

// The null check matters: a free slot has id -1, which is also what SDL returns for a device index
// it does not know.
Pad* padOf(SDL_JoystickID id) {
    for (Pad& p : state().pads)
        if (p.controller && p.id == id) return &p;
    return nullptr;
}

// Buttons without a key, such as the shoulder buttons, give nullopt, and handleEvent then drops
// them.
std::optional<Key> keyOf(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return Key::PadA;
    case SDL_CONTROLLER_BUTTON_B: return Key::PadB;
    case SDL_CONTROLLER_BUTTON_X: return Key::PadX;
    case SDL_CONTROLLER_BUTTON_Y: return Key::PadY;
    case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
    case SDL_CONTROLLER_BUTTON_BACK: return Key::PadBack;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::PadRight;
    default: return std::nullopt;
    }
}

// The inverse of keyOf. The two tables must agree, or a virtual button would come back from SDL as
// a different key. The stick keys have no button and give -1.
int buttonOf(Key k) {
    switch (k) {
    case Key::PadA: return SDL_CONTROLLER_BUTTON_A;
    case Key::PadB: return SDL_CONTROLLER_BUTTON_B;
    case Key::PadX: return SDL_CONTROLLER_BUTTON_X;
    case Key::PadY: return SDL_CONTROLLER_BUTTON_Y;
    case Key::PadStart: return SDL_CONTROLLER_BUTTON_START;
    case Key::PadBack: return SDL_CONTROLLER_BUTTON_BACK;
    case Key::PadUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case Key::PadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case Key::PadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case Key::PadRight: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    default: return -1;
    }
}

// None also ends in the default branch and would read as StickRight, so callers test for None
// first.
Key stickKey(StickFlick::Side s) {
    switch (s) {
    case StickFlick::Side::Up: return Key::StickUp;
    case StickFlick::Side::Down: return Key::StickDown;
    case StickFlick::Side::Left: return Key::StickLeft;
    default: return Key::StickRight;
    }
}

void press(Pad& p, Key k) {
    p.holds[size_t(k)] = true;
    Input::keyPress(k);
}

// Only a key this pad has marked is let go, so an "up" without its "down" never reaches Input.
void release(Pad& p, Key k) {
    if (!p.holds[size_t(k)]) return;
    p.holds[size_t(k)] = false;
    Input::keyRelease(k);
}

// A device index shifts as devices come and go, so the lasting instance id is looked up at once
// and stored in the slot. Later events and padOf work with that id.
void openPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (padOf(id)) return; // already open (present at start and announced again)
    for (Pad& p : state().pads) {
        if (p.controller) continue;
        // Starting from a blank slot drops old stick and key state. If opening fails, controller
        // is still null and the slot stays free.
        p = Pad{};
        p.controller = SDL_GameControllerOpen(deviceIndex);
        if (!p.controller) {
            logLine("Game controller could not be opened: ", SDL_GetError());
            return;
        }
        p.id = id;
        const char* name = SDL_GameControllerName(p.controller);
        logLine("Game controller connected: ", name ? name : "(no name)");
        return;
    }
    logLine("Game controller ignored: ", kMaxPads, " are connected already");
}

// Keys go up first, while the slot still knows them; resetting the slot at the end makes it free
// again. An id that was never opened, or is closed already, is ignored.
void closePad(SDL_JoystickID id) {
    Pad* p = padOf(id);
    if (!p) return;
    for (size_t k = 0; k < kKeyCount; ++k)
        if (p->holds[k]) release(*p, Key(k));
    // Read before the close, because the name belongs to the open controller.
    const char* name = SDL_GameControllerName(p->controller);
    logLine("Game controller disconnected: ", name ? name : "(no name)");
    SDL_GameControllerClose(p->controller);
    *p = Pad{};
}

// The raw range is lopsided: -32768 / 32767 is slightly below -1, hence the clamp. 32767 gives
// exactly 1.
float axisValue(Sint16 v) { return std::fmax(-1.f, float(v) / 32767.f); }

} // namespace

StickFlick::Side StickFlick::move(float x, float y, Side* released) {
    if (released) *released = Side::None;
    if (held != Side::None) {
        // The position measured along the held side, positive while pushed that way: with Down
        // held, y = -0.7 gives 0.7.
        const float along = held == Side::Up ? y : held == Side::Down ? -y : held == Side::Left ? -x : x;
        if (along >= kStickReleaseAt) return Side::None; // still pushed that way: one press per flick
        if (released) *released = held;
        held = Side::None;
    }
    const float ax = std::fabs(x), ay = std::fabs(y);
    if (std::fmax(ax, ay) < kStickPressAt) return Side::None;
    // A tie goes to the horizontal side: x = 0.6, y = 0.6 presses Right.
    held = ay > ax ? (y > 0.f ? Side::Up : Side::Down) : (x > 0.f ? Side::Right : Side::Left);
    return held;
}

bool GamePads::init() {
    State& s = state();
    // SDL counts subsystem starts, and shutdown quits just once, so a second init must not start
    // it again.
    if (s.running) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        logLine("Game controllers are not available: ", SDL_GetError());
        return false;
    }
    SDL_GameControllerEventState(SDL_ENABLE);
    s.running = true;
    // Those already plugged in: SDL announces them too, and open() takes each once.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) openPad(i);
    return true;
}

bool GamePads::running() { return state().running; }

// The subsystem goes last, because closing the pads and the virtual joystick still needs it.
// Closing pads through closePad also sends their key releases to Input.
void GamePads::shutdown() {
    State& s = state();
    if (!s.running) return;
    for (Pad& p : s.pads)
        if (p.controller) closePad(p.id);
    detachVirtual();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s.running = false;
}

// True means the event was of a kind handled here, even if it changed nothing, as with a button
// that has no key or a pad that is not open.
bool GamePads::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    // In the "added" event `which` is a device index; in the other controller events it is the
    // instance id.
    case SDL_CONTROLLERDEVICEADDED: openPad(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: closePad(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Pad* p = padOf(e.cbutton.which);
        const auto k = keyOf(e.cbutton.button);
        if (!p || !k) return true;
        if (e.type == SDL_CONTROLLERBUTTONDOWN) press(*p, *k);
        else release(*p, *k);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        Pad* p = padOf(e.caxis.which);
        if (!p) return true;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) p->stickX = axisValue(e.caxis.value);
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) p->stickY = -axisValue(e.caxis.value); // SDL's y is down
        else return true;
        StickFlick::Side let = StickFlick::Side::None;
        const StickFlick::Side pressed = p->flick.move(p->stickX, p->stickY, &let);
        // Release before press, so that a stick thrown from one side to the other never has two of
        // its keys down.
        if (let != StickFlick::Side::None) release(*p, stickKey(let));
        if (pressed != StickFlick::Side::None) press(*p, stickKey(pressed));
        return true;
    }
    default: return false;
    }
}

int GamePads::connectedCount() {
    int n = 0;
    for (const Pad& p : state().pads) n += p.controller ? 1 : 0;
    return n;
}

bool GamePads::attachVirtual() {
    State& s = state();
    if (s.virtualJoystick) return true;
    if (!init()) return false;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // setVirtualButton and setVirtualStick use the controller enums as raw joystick indices, so
    // the device needs room for all of them.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Canopy Dash virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        logLine("The virtual game controller could not be made: ", SDL_GetError());
        return false;
    }
    s.virtualIndex = index;
    // Opened as a joystick so its state can be set; the controller layer opens it again on its
    // "added" event, as it would a real one.
    s.virtualJoystick = SDL_JoystickOpen(index);
    if (!s.virtualJoystick) {
        logLine("The virtual game controller could not be opened: ", SDL_GetError());
        // Takes the device away again, so a failed attach leaves nothing behind and a later call
        // can start afresh.
        SDL_JoystickDetachVirtual(index);
        s.virtualIndex = -1;
        return false;
    }
    return true;
}

void GamePads::detachVirtual() {
    State& s = state();
    if (!s.virtualJoystick) return;
    // The id must be read before the close. It then finds the device in the list, whose indices
    // may have shifted since attaching.
    const SDL_JoystickID id = SDL_JoystickInstanceID(s.virtualJoystick);
    SDL_JoystickClose(s.virtualJoystick);
    s.virtualJoystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    s.virtualIndex = -1;
}

bool GamePads::virtualAttached() { return state().virtualJoystick != nullptr; }

// Does nothing without an attached pad or for a key with no button. Input sees the change only
// when SDL's controller event reaches handleEvent.
void GamePads::setVirtualButton(Key button, bool down) {
    State& s = state();
    const int b = buttonOf(button);
    if (!s.virtualJoystick || b < 0) return;
    SDL_JoystickSetVirtualButton(s.virtualJoystick, b, down ? SDL_PRESSED : SDL_RELEASED);
}

void GamePads::setVirtualStick(float x, float y) {
    State& s = state();
    if (!s.virtualJoystick) return;
    // The clamp keeps the result inside Sint16. 0.5 becomes 16383.5 and rounds to 16384.
    auto raw = [](float v) { return Sint16(std::lround(std::fmax(-1.f, std::fmin(1.f, v)) * 32767.f)); };
    SDL_JoystickSetVirtualAxis(s.virtualJoystick, SDL_CONTROLLER_AXIS_LEFTX, raw(x));
    // SDL's y points down, so it is negated here and again in handleEvent: up goes in as 1 and
    // comes back as 1.
    SDL_JoystickSetVirtualAxis(s.virtualJoystick, SDL_CONTROLLER_AXIS_LEFTY, raw(-y));
}

} // namespace canopy
