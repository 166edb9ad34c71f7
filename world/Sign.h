#pragma once
// Sign boards beside the track. Not built yet: shuffling does nothing.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace canopy {

class Sign : public Component {
    CANOPY_COMPONENT(Sign)
public:
    static void ShuffleSings() {}
};

} // namespace canopy
