#pragma once
// Events for the run trace (--trace). Game code emits them as they happen; the trace writer, when one
// is installed, adds the frame and the clock and writes them out. Without a writer this costs a test.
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
};

} // namespace canopy
