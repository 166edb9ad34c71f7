#include "world/TrackGenerator.h"

namespace canopy {

CANOPY_REGISTER(TrackGenerator, Component) {
    t.op("Reset", &TrackGenerator::Reset);
}

} // namespace canopy
