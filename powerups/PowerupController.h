#pragma once
// The power-up manager. Not built yet: a reset does nothing.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace canopy {

class PowerupController : public Component {
    CANOPY_COMPONENT(PowerupController)
public:
    static inline PowerupController* instance = nullptr;
    glm::vec3 arxx{0.f};
    void awake() override { instance = this; }
    void onDestroy() override { if (instance == this) instance = nullptr; }
    void Reset() {}
};

} // namespace canopy
