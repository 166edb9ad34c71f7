#pragma once
// The world's fields of the trace's frame line: "trackZ" (absolute z where the next piece starts)
// and "live" (objects active in the hierarchy of the game scene).
#include <nlohmann/json_fwd.hpp>

namespace canopy {

void addTrackTraceFields(nlohmann::ordered_json& frameLine);

} // namespace canopy
