#pragma once
// Events for the run trace (--trace). Game code emits them as they happen; the trace writer, when one
// is installed, adds the frame and the clock and writes them out. Without a writer this costs a test.
//
// The frame line is gathered the same way: each traced component type adds, once, a function that
// writes its own fields (addFrameFields, from its registration), and the writer calls them all once a
// frame in the order they were added. The order the game registers its types is thus the order of the
// fields in the line; a new field is a line in the component that owns it.
#include <functional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace canopy {

class Trace {
public:
    using Sink = std::function<void(const nlohmann::ordered_json& event)>;
    static void setSink(Sink s);
    static bool enabled();
    // {"event": kind, ...fields}
    static void emit(const nlohmann::ordered_json& event);
    static void state(std::string_view name);
    static void sound(std::string_view id, float pitch);

    using FrameFields = void (*)(nlohmann::ordered_json& frame);
    static void addFrameFields(FrameFields fields);
    // Every contributor's fields, in the order they were added.
    static void writeFrameFields(nlohmann::ordered_json& frame);
    // A float rounded to three decimals for the trace, with no negative zero.
    static double round3(float v);
    static double round3(double v); // absolute distances along the track are doubles
};

} // namespace canopy
