#pragma once
// Animals that run at the runner. Not built yet: pausing and resuming do nothing.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace canopy {

class MovingObstacle : public Component {
    CANOPY_COMPONENT(MovingObstacle)
public:
    static void handlePauseAll(bool) {}
    static void ActivateResumeMotion() {}
};

} // namespace canopy
