#pragma once
// Lays the endless track ahead of the runner. Until the track is built, a reset does nothing.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace canopy {

class TrackGenerator : public Component {
    CANOPY_COMPONENT(TrackGenerator)
public:
    void Reset() {}
};

} // namespace canopy
