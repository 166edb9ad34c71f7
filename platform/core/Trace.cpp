#include "platform/core/Trace.h"

#include <nlohmann/json.hpp>

namespace canopy {
namespace {
Trace::Sink& sink() {
    static Trace::Sink s;
    return s;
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

} // namespace canopy
