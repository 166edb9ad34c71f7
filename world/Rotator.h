#pragma once
#include "platform/core/Component.h"

namespace canopy {

// The spinner on a coin's "coinMesh": degrees per second about its own axes, every physics step.
class Rotator : public Component {
    CANOPY_COMPONENT(Rotator)
public:
    float Rotate_X = 0.f;
    float Rotate_Y = 0.f;
    float Rotate_Z = 0.f;
    void fixedUpdate() override;
};

} // namespace canopy
