#pragma once
// Keys the game and the input scripts can name. Names are what scripts and the recorder
// write ("Escape", "Up", "W", "0", "F1"); parsing is case-insensitive and also takes a few
// common aliases ("Esc", "Enter", "UpArrow", "Alpha0", "Back").
// The pad's are "PadA" ... "PadRight" and "StickUp" ... "StickRight".
#include <cstddef>
#include <optional>
#include <string_view>

namespace canopy {

enum class Key {
    Escape, // also the phone's back key
    Up,
    Down,
    Left,
    Right,
    W,
    A,
    S,
    D,
    Space,
    Return,
    Backspace,
    Tab,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    B, C, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, T, U, V, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // A game controller's buttons, in the layout SDL's controller layer names (A at the bottom of
    // the four face buttons). The left stick reads as four more: one goes down when the stick is
    // pushed far enough to that side and up when it comes back (platform/input/GamePads.h).
    PadA, PadB, PadX, PadY, PadStart, PadBack, PadUp, PadDown, PadLeft, PadRight,
    StickUp, StickDown, StickLeft, StickRight,
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::StickRight) + 1;

// Canonical name; "?" for a value outside the enumeration.
std::string_view keyName(Key key);

// Case-insensitive; nullopt for an unknown name.
std::optional<Key> keyFromName(std::string_view name);

} // namespace canopy
