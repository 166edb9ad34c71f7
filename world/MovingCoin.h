#pragma once
// Coin lines that move towards the runner. Not built yet: resuming does nothing.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace canopy {

class MovingCoin : public Component {
    CANOPY_COMPONENT(MovingCoin)
public:
    static void ActivateResumeMotion() {}
};

} // namespace canopy
