#pragma once
// Objects circling along a path of waypoints (birds over a clearing, a dragonfly round a pond). The
// waypoints are the orbit's own children, taken in the order of their names; the circling objects
// (`orbitedObjects`) are spread evenly along the path and each moves on by 1/2000 of it every physics
// step, facing along the path. When the first and last waypoints coincide the path is a closed loop
// and the objects go round without a jump. In a run that draws nothing, objects that only show (meshes
// and nothing else) keep moving along the path without being placed on it.
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Unseen.h"

namespace canopy {

class OrbitObject : public Component {
    CANOPY_COMPONENT(OrbitObject)
public:
    std::vector<GameObject*> orbitedObjects;
    std::vector<float> pathPercents;
    std::vector<glm::vec3> circlePath; // the waypoints, in the orbit's own frame

    void onEnable() override;
    void fixedUpdate() override;

    // The point of the smooth path through `points` at fraction t (0..1); a path whose ends coincide
    // closes into a loop.
    static glm::vec3 pathPoint(const std::vector<glm::vec3>& points, float t);

private:
    bool prepared_ = false;
    UnseenCheck unseen_;
};

} // namespace canopy
