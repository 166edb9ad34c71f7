/*
 * Plays a parsed script by turning its events into Input and GamePads calls once the frame number
 * or game time passed in reaches them. The constructor builds two sorted index lists over the
 * events, one by frame and one by seconds, and apply() merges them with one cursor for each. An
 * event that needs later frames to complete leaves a Gesture behind, which the following apply()
 * calls advance before anything new fires. The cursors only move forward, so a player runs its
 * script once.
 */
#include "platform/input/InputScriptPlayer.h"

#include <algorithm>
#include <utility>

#include "platform/base/Log.h"
#include "platform/input/GamePads.h"
#include "platform/input/Input.h"

namespace canopy {

InputScriptPlayer::InputScriptPlayer(InputScript script) : script_(std::move(script)) {
    const auto& ev = script_.events;
    // Counts the events that can start a gesture. Each starts at most one, so this many slots
    // suffice even if all of them fire in a single call.
    std::size_t spanning = 0;
    for (std::size_t i = 0; i < ev.size(); ++i) {
        (ev[i].time.isFrame ? frameOrder_ : timeOrder_).push_back(i);
        switch (ev[i].action) {
        case ScriptAction::KeyTap:
        case ScriptAction::Tap:
        case ScriptAction::Button:
        case ScriptAction::PadTap:
        case ScriptAction::Swipe: ++spanning; break;
        default: break;
        }
    }
    // Indexes were pushed in ascending order, so a stable sort keeps equal times in script order:
    // a key down and a key up both at @90 fire as written.
    std::stable_sort(frameOrder_.begin(), frameOrder_.end(),
                     [&](std::size_t a, std::size_t b) { return ev[a].time.frame < ev[b].time.frame; });
    std::stable_sort(timeOrder_.begin(), timeOrder_.end(),
                     [&](std::size_t a, std::size_t b) { return ev[a].time.seconds < ev[b].time.seconds; });
    gestures_.reserve(spanning);
}

void InputScriptPlayer::setButtonResolver(ButtonResolver resolver) { resolver_ = std::move(resolver); }

// The gesture check matters at the end of a script: a final key tap exhausts the cursors one call
// before its release is sent.
bool InputScriptPlayer::finished() const {
    return nextFrame_ == frameOrder_.size() && nextTime_ == timeOrder_.size() && gestures_.empty();
}

void InputScriptPlayer::apply(int frame, double time) {
    // Must run before the loop: a gesture queued below would otherwise be stepped in the same
    // call, and a tap would press and release within one frame.
    stepGestures();
    const auto& ev = script_.events;
    for (;;) {
        const bool frameDue = nextFrame_ < frameOrder_.size() && frame >= ev[frameOrder_[nextFrame_]].time.frame;
        const bool timeDue =
            nextTime_ < timeOrder_.size() && time >= ev[timeOrder_[nextTime_]].time.seconds - kTimeEpsilon;
        if (!frameDue && !timeDue) break;
        // Only the two list heads are compared, and the lower script index wins. With "@90" at
        // index 0 and "1.5" at index 1, both due in one call, the frame event fires first. Within
        // a kind, time order still rules, whatever the indexes.
        bool takeFrame = frameDue && (!timeDue || frameOrder_[nextFrame_] < timeOrder_[nextTime_]);
        fire(ev[takeFrame ? frameOrder_[nextFrame_++] : timeOrder_[nextTime_++]]);
    }
}

void InputScriptPlayer::tapAt(glm::vec2 p) {
    Input::pointerPress(p.x, p.y);
    gestures_.push_back({Gesture::Kind::PointerRelease, Key::Escape, p, {0.0f, 0.0f}, 0});
}

void InputScriptPlayer::fire(const ScriptEvent& e) {
    switch (e.action) {
    case ScriptAction::KeyDown: Input::keyPress(e.key); return;
    case ScriptAction::KeyUp: Input::keyRelease(e.key); return;
    case ScriptAction::KeyTap:
        Input::keyPress(e.key);
        gestures_.push_back({Gesture::Kind::KeyRelease, e.key, {0.0f, 0.0f}, {0.0f, 0.0f}, 0});
        return;
    case ScriptAction::PointerDown: Input::pointerPress(e.position.x, e.position.y); return;
    case ScriptAction::PointerMove: Input::pointerMove(e.position.x, e.position.y); return;
    case ScriptAction::PointerUp: Input::pointerRelease(e.position.x, e.position.y); return;
    case ScriptAction::Tap: tapAt(e.position); return;
    case ScriptAction::Button: {
        // The path is resolved when the event fires, not when the script is loaded. On failure
        // nothing is pressed or queued, and later events still run.
        std::optional<glm::vec2> centre;
        if (resolver_) centre = resolver_(e.path);
        if (!centre) {
            const std::string shown = e.path.size() > 60 ? e.path.substr(0, 60) + "..." : e.path;
            logLine("Input script ", script_.source, ":", e.line, ": button '", shown, "': ",
                    resolver_ ? "no interface button at that path" : "no button resolver installed",
                    "; event skipped");
            return;
        }
        tapAt(*centre);
        return;
    }
    case ScriptAction::PadAttach: GamePads::attachVirtual(); return;
    case ScriptAction::PadDetach: GamePads::detachVirtual(); return;
    case ScriptAction::PadDown: GamePads::setVirtualButton(e.key, true); return;
    case ScriptAction::PadUp: GamePads::setVirtualButton(e.key, false); return;
    case ScriptAction::PadTap:
        GamePads::setVirtualButton(e.key, true);
        gestures_.push_back({Gesture::Kind::PadRelease, e.key, {0.0f, 0.0f}, {0.0f, 0.0f}, 0});
        return;
    case ScriptAction::PadStick: GamePads::setVirtualStick(e.position.x, e.position.y); return;
    case ScriptAction::Swipe: {
        // The distance comes from the width for vertical swipes too: on a 1000 by 500 screen, an
        // upward swipe goes from (500, 250) to (500, 450). Start and delta are fixed here, so a
        // resize midway does not bend the swipe.
        const float w = float(Input::screenWidth());
        const glm::vec2 centre{w * 0.5f, float(Input::screenHeight()) * 0.5f};
        const float d = w * kSwipeFraction;
        glm::vec2 delta{0.0f, 0.0f};
        switch (e.swipe) {
        case ScriptSwipe::Left: delta.x = -d; break;
        case ScriptSwipe::Right: delta.x = d; break;
        case ScriptSwipe::Up: delta.y = d; break;
        case ScriptSwipe::Down: delta.y = -d; break;
        }
        Input::pointerPress(centre.x, centre.y);
        gestures_.push_back({Gesture::Kind::Swipe, Key::Escape, centre, delta, 0});
        return;
    }
    }
}

void InputScriptPlayer::stepGestures() {
    for (Gesture& g : gestures_) {
        ++g.step;
        switch (g.kind) {
        case Gesture::Kind::KeyRelease: Input::keyRelease(g.key); break;
        case Gesture::Kind::PadRelease: GamePads::setVirtualButton(g.key, false); break;
        case Gesture::Kind::PointerRelease: Input::pointerRelease(g.from.x, g.from.y); break;
        case Gesture::Kind::Swipe: {
            // For a delta of 200 from x = 500, step 1 moves to 600, step 2 to 700, and step 3
            // releases at 700.
            const glm::vec2 p = g.from + g.delta * (g.step >= 2 ? 1.0f : 0.5f);
            if (g.step <= 2)
                Input::pointerMove(p.x, p.y);
            else
                Input::pointerRelease(p.x, p.y);
            break;
        }
        }
    }
    // Erasing waits until the loop is over because it would invalidate the iteration. The vector
    // keeps its reserved capacity.
    std::erase_if(gestures_, [](const Gesture& g) { return g.kind != Gesture::Kind::Swipe || g.step >= 3; });
}

} // namespace canopy
