/*
 * Converts between Key values and their names. keyName() indexes a table laid out in enumeration
 * order; keyFromName() searches that same table and then a list of alternative spellings, ignoring
 * ASCII case. Because both share the table, the name given for a valid key reads back as that key.
 */
#include "platform/input/Key.h"

#include <array>

namespace canopy {
namespace {

// In enumeration order; the static_assert below catches a key added without a name.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "Escape", "Up", "Down", "Left", "Right", "W", "A", "S", "D", "Space", "Return",
    "Backspace", "Tab", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",
    "RightAlt",
    "B", "C", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "T", "U",
    "V", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "PadA", "PadB", "PadX", "PadY", "PadStart", "PadBack", "PadUp", "PadDown", "PadLeft", "PadRight",
    "StickUp", "StickDown", "StickLeft", "StickRight",
};
// A missing name leaves an empty view at the end of the array, which fails this test. Only the
// last entry is compared, so the order of the others has to be kept by hand.
static_assert(kNames.back() == "StickRight", "every Key needs a name, in enumeration order");

struct Alias {
    std::string_view name;
    Key key;
};
constexpr Alias kAliases[] = {
    {"Esc", Key::Escape},         {"Back", Key::Escape},          {"Enter", Key::Return},
    {"UpArrow", Key::Up},         {"DownArrow", Key::Down},       {"LeftArrow", Key::Left},
    {"RightArrow", Key::Right},   {"LeftCtrl", Key::LeftControl}, {"RightCtrl", Key::RightControl},
    {"Alpha0", Key::Num0},        {"Alpha1", Key::Num1},          {"Alpha2", Key::Num2},
    {"Alpha3", Key::Num3},        {"Alpha4", Key::Num4},          {"Alpha5", Key::Num5},
    {"Alpha6", Key::Num6},        {"Alpha7", Key::Num7},          {"Alpha8", Key::Num8},
    {"Alpha9", Key::Num9},
};

constexpr char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

} // namespace

std::string_view keyName(Key key) {
    // A negative value wraps to a huge unsigned one, so the single upper bound rejects both ends.
    auto i = static_cast<std::size_t>(key);
    return i < kKeyCount ? kNames[i] : std::string_view("?");
}

// Canonical names are tried first, so an alias that equals one would never be reached. "Back"
// gives Escape; the pad's button answers to "PadBack".
std::optional<Key> keyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kKeyCount; ++i)
        if (equalsIgnoreCase(name, kNames[i])) return static_cast<Key>(i);
    for (const Alias& a : kAliases)
        if (equalsIgnoreCase(name, a.name)) return a.key;
    return std::nullopt;
}

} // namespace canopy
