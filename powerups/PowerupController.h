#pragma once
// The power-up manager. Not built yet: a reset does nothing, and every power-up the track asks about
// may spawn. Its `dyo` switch pauses track building while it is off.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "world/WorldLinks.h"

namespace canopy {

class PowerupController : public Component, public PowerupGate {
    CANOPY_COMPONENT(PowerupController)
public:
    static inline PowerupController* instance = nullptr;
    glm::vec3 arxx{0.f};
    GameObject* dyo = nullptr;
    void awake() override {
        instance = this;
        PowerupGate::set(this);
    }
    void onDestroy() override {
        if (instance == this) instance = nullptr;
        if (PowerupGate::current() == this) PowerupGate::set(nullptr);
    }
    void Reset() {}

    void peakPowerUp(int /*powerUpType*/) override {}
    bool isPowerUpCanSpawn(int /*powerUpType*/) override { return true; }
    bool trackBuildingOn() const override { return !dyo || dyo->activeSelf(); }
};

} // namespace canopy
