#pragma once
// Scripts of timed input events (--input FILE), their parser and their canonical text.
// The format is documented in docs/input-script.md. In short, one event a line:
//
//   TIME key down|up|tap NAME
//   TIME pointer down|move|up X Y
//   TIME swipe left|right|up|down
//   TIME tap X Y
//   TIME button PATH
//   TIME pad attach|detach
//   TIME pad down|up|tap A|B|X|Y|Start|Back|Up|Down|Left|Right
//   TIME pad stick X Y
//
// TIME is seconds of game time ("1.5") or a frame ("@90"); '#' starts a comment. Lines may
// come in any order: the player sorts them stably by time (see InputScriptPlayer).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/Key.h"

namespace canopy {

struct ScriptTime {
    bool isFrame = false; // true: `frame` counts; false: `seconds`
    int frame = 0;
    double seconds = 0.0;
};

enum class ScriptAction {
    KeyDown,
    KeyUp,
    KeyTap,
    PointerDown,
    PointerMove,
    PointerUp,
    Swipe,
    Tap,
    Button,
    PadAttach, // the virtual game controller is plugged in
    PadDetach, // and pulled out
    PadDown,
    PadUp,
    PadTap,
    PadStick,
};

enum class ScriptSwipe { Left, Right, Up, Down };

struct ScriptEvent {
    ScriptTime time;
    ScriptAction action = ScriptAction::KeyDown;
    Key key = Key::Escape;          // Key*
    glm::vec2 position{0.0f, 0.0f}; // Pointer*, Tap: pixels, y up; PadStick: the stick, -1..1
    ScriptSwipe swipe = ScriptSwipe::Left;
    std::string path;               // Button
    int line = 0;                   // 1-based line in the source; 0 for events made in code
};

struct InputScriptParse;

struct InputScript {
    std::string source;              // file name used in messages
    std::vector<ScriptEvent> events; // in file order

    // Never throws. `source` names the text in error messages.
    [[nodiscard]] static InputScriptParse parse(std::string_view text, std::string_view source);
    [[nodiscard]] static InputScriptParse load(const std::filesystem::path& file);

    // Canonical text, one line per event, that parse() reads back to the same events.
    std::string toText() const;
    // The lines of events [from, to) only.
    std::string toText(size_t from, size_t to) const;
};

struct InputScriptParse {
    InputScript script; // the lines that parsed; use it only when ok()
    std::vector<std::string> errors; // "file:line: what was expected, what was found"

    bool ok() const { return errors.empty(); }
    std::string errorText() const; // the errors, one a line
};

std::string_view scriptSwipeName(ScriptSwipe s);

} // namespace canopy
