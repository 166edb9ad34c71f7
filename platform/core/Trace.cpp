/*
 * Keeps one process-wide sink for trace events and one list of functions that fill the frame line.
 * Events go straight to the sink as they are emitted and are dropped while none is set.
 */
#include "platform/core/Trace.h"

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

namespace canopy {
namespace {
Trace::Sink& sink() {
    static Trace::Sink s;
    return s;
}
std::vector<Trace::FrameFields>& frameFields() {
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static std::vector<Trace::FrameFields> f;
    return f;
}
} // namespace

void Trace::setSink(Sink s) { sink() = std::move(s); }
bool Trace::enabled() { return bool(sink()); }
void Trace::emit(const nlohmann::ordered_json& event) {
    if (sink()) sink()(event);
}
void Trace::state(std::string_view name) {
    if (sink()) sink()({{"event", "state"}, {"name", name}});
}
void Trace::sound(std::string_view id, float pitch) {
    if (sink()) sink()({{"event", "sound"}, {"id", id}, {"pitch", pitch}});
}

void Trace::addFrameFields(FrameFields fields) {
    if (fields) frameFields().push_back(fields);
}

void Trace::writeFrameFields(nlohmann::ordered_json& frame) {
    for (FrameFields f : frameFields()) f(frame);
}

double Trace::round3(float v) { return round3(double(v)); }

double Trace::round3(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    // -0.0 == 0.0 holds, so -0.0004, which rounds to -0.0, comes out as 0.0.
    return r == 0.0 ? 0.0 : r;
}

} // namespace canopy
