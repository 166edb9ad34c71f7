/*
 * Reads the traced generator to extend a trace line, leaving the line untouched when there is
 * none.
 */
#include "world/TrackTrace.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Scene.h"
#include "world/TrackGenerator.h"

namespace canopy {

void addTrackTraceFields(nlohmann::ordered_json& j) {
    const TrackGenerator* g = TrackGenerator::traced_;
    if (!g || !g->gameObject()) return;
    // Rounds to thousandths: 12.34567 becomes 12.346.
    j["trackZ"] = std::round(g->trackCurrentZ * 1000.0) / 1000.0;
    j["live"] = g->gameObject()->scene()->activeObjectCount();
}

} // namespace canopy
