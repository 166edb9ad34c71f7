#pragma once
// Animals and trails that run at the runner. The population step copies `speed` from the placeholder
// and starts (`doActive`) and stops (`doDeactive`) them; their run towards the runner is not built yet.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace canopy {

class MovingObstacle : public Component {
    CANOPY_COMPONENT(MovingObstacle)
public:
    enum class movingObstacleTypes { Trail = 0, Single = 1 };

    float speed = 1.f;
    bool lockSpeed = false;
    movingObstacleTypes obstacleType = movingObstacleTypes::Trail; // "obstacleType" in scene files

    void doActive() {}
    void doDeactive() {}
    static void handlePauseAll(bool) {}
    static void ActivateResumeMotion() {}
};

} // namespace canopy
