/*
 * Turns what Input reports to its observer into ScriptEvents stamped with the current frame, and
 * gives them out as script text. start attaches the recorder, each on... call appends through add
 * or counts a frame, and stop or the destructor detaches it. The text can be taken whole or piece
 * by piece, with taken_ marking how far the pieces have got.
 */
#include "platform/input/InputRecorder.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/base/Log.h"

namespace canopy {

// frame_ starts one too low, because the first onBeginFrame raises it: with firstFrame 0 it goes
// from -1 to 0.
InputRecorder::InputRecorder(int firstFrame) : firstFrame_(firstFrame), frame_(firstFrame - 1) {
    script_.source = "recording";
    // About a minute of busy play; growth after that is rare and amortized.
    script_.events.reserve(8192);
}

// Input holds a plain pointer to the observer, so it must be cleared before this object is gone.
InputRecorder::~InputRecorder() { stop(); }

void InputRecorder::start() {
    width_ = Input::screenWidth();
    height_ = Input::screenHeight();
    Input::setObserver(this);
}

void InputRecorder::stop() {
    // If another observer has taken over since, it stays attached.
    if (Input::observer() == this) Input::setObserver(nullptr);
}

bool InputRecorder::recording() const { return Input::observer() == this; }

// The reference is good only until the next add, which may move the vector's storage; callers fill
// it in at once.
ScriptEvent& InputRecorder::add(ScriptAction action) {
    ScriptEvent& e = script_.events.emplace_back();
    e.time.isFrame = true;
    e.time.frame = frame_ < firstFrame_ ? firstFrame_ : frame_;
    e.action = action;
    return e;
}

void InputRecorder::onBeginFrame() { ++frame_; }

std::string InputRecorder::takeNewEventsText() {
    if (taken_ >= script_.events.size()) return {};
    // Taken in the middle of a frame, a last pointer move may still change in onPointerMove after
    // its text is out.
    std::string text = script_.toText(taken_, script_.events.size());
    taken_ = script_.events.size();
    return text;
}

void InputRecorder::onPointerPress(glm::vec2 p) { add(ScriptAction::PointerDown).position = p; }

void InputRecorder::onPointerMove(glm::vec2 p) {
    if (!script_.events.empty()) {
        ScriptEvent& last = script_.events.back();
        const int now = frame_ < firstFrame_ ? firstFrame_ : frame_;
        // Only the newest event is merged into, so move, press, move within a frame stays three
        // events in order.
        if (last.time.frame == now && last.action == ScriptAction::PointerMove) {
            last.position = p;
            return;
        }
    }
    add(ScriptAction::PointerMove).position = p;
}

void InputRecorder::onPointerRelease(glm::vec2 p) { add(ScriptAction::PointerUp).position = p; }
void InputRecorder::onKeyPress(Key k) { add(ScriptAction::KeyDown).key = k; }
void InputRecorder::onKeyRelease(Key k) { add(ScriptAction::KeyUp).key = k; }

std::string InputRecorder::headerFor(int width, int height) {
    return "# Canopy Dash input recording. Replay it at the same screen size: " + std::to_string(width) + "x" +
           std::to_string(height) + ".\n";
}

std::string InputRecorder::toText() const { return headerFor(width_, height_) + script_.toText(); }

bool InputRecorder::writeFile(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        logLine("Input recorder: cannot create '", file.string(), "' (", std::strerror(errno), ")");
        return false;
    }
    out << toText();
    // Closing flushes the buffer, so an error such as a full disk shows in the check below.
    out.close();
    if (!out) {
        logLine("Input recorder: writing '", file.string(), "' failed (", std::strerror(errno), ")");
        return false;
    }
    return true;
}

} // namespace canopy
