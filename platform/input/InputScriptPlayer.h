#pragma once
// Plays an InputScript into the Input feeding API, one frame at a time.
//
// The engine calls apply(frame, time) every frame after Input::beginFrame(), with the frame
// number and the game time of that frame.
// - "@N" events fire on the first frame whose number is >= N; seconds events on the first
//   frame whose game time is >= T - kTimeEpsilon (so 1/60-steps that land a hair below a
//   round time still count). Events already past when playing starts fire on the first call.
// - Frame events are sorted stably by frame and seconds events stably by time; the two kinds
//   cannot be compared without knowing the frame rate, so events of both kinds that fall due
//   in the same frame are applied in script order.
// - Gestures that span frames continue on the following apply() calls, before that frame's
//   newly due events:
//     key tap K       press now, release next frame
//     tap X Y         press now, release next frame, both at X Y ("Fire1" goes down now)
//     button PATH     a tap at the centre the resolver gives for PATH
//     pad tap B       the virtual pad's button down now, up next frame (the pad's events
//                     reach the game through SDL on the following frames)
//     swipe DIR       press at the screen centre; then moves of 10 % and 20 % of the screen
//                     width towards DIR on the next two frames; release there on the third.
// - "button" asks the resolver the engine installs. An unresolved path, or no resolver, is
//   logged with the script's file and line and the event is skipped.
// apply() allocates nothing, except to log an unresolved button.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/InputScript.h"

namespace canopy {

class InputScriptPlayer {
public:
    // Centre of the interface button at an object path, in pixels with y up.
    using ButtonResolver = std::function<std::optional<glm::vec2>(std::string_view path)>;

    static constexpr double kTimeEpsilon = 1e-6;
    static constexpr float kSwipeFraction = 0.2f; // of the screen width

    explicit InputScriptPlayer(InputScript script);

    void setButtonResolver(ButtonResolver resolver);

    void apply(int frame, double time);

    // Every event applied and every gesture completed.
    bool finished() const;

private:
    struct Gesture {
        enum class Kind { KeyRelease, PointerRelease, Swipe, PadRelease } kind;
        Key key;
        glm::vec2 from; // start (swipe) or release point
        glm::vec2 delta;
        int step; // frames since the gesture started
    };

    void fire(const ScriptEvent& e);
    void stepGestures();
    void tapAt(glm::vec2 p);

    InputScript script_;
    std::vector<std::size_t> frameOrder_; // indexes into script_.events
    std::vector<std::size_t> timeOrder_;
    std::size_t nextFrame_ = 0;
    std::size_t nextTime_ = 0;
    std::vector<Gesture> gestures_; // capacity reserved for the worst case up front
    ButtonResolver resolver_;
};

} // namespace canopy
