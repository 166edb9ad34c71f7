#pragma once
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Unseen.h"

namespace canopy {

// The spinner on a coin's "coinMesh": degrees per second about its own axes, every physics step.
// It can also bob its object up and down about the height it was first seen at: `Bob_Height` units
// either way, `Bob_Speed` times a second (the power-ups and pickups float so).
class Rotator : public Component {
    CANOPY_COMPONENT(Rotator)
public:
    float Rotate_X = 0.f;
    float Rotate_Y = 0.f;
    float Rotate_Z = 0.f;
    float Bob_Height = 0.f;
    float Bob_Speed = 0.f;
    void fixedUpdate() override;
    bool onlyDraws() const override { return true; }

private:
    // The last step's turn and what it was built from (NaN: nothing built yet).
    float cachedX_ = std::numeric_limits<float>::quiet_NaN(), cachedY_ = 0.f, cachedZ_ = 0.f, cachedDt_ = 0.f;
    glm::quat cachedTurn_{1.f, 0.f, 0.f, 0.f};
    float bobBase_ = std::numeric_limits<float>::quiet_NaN(); // the local height bobbed about
    float bobPhase_ = 0.f;                                    // in turns, 0..1
    UnseenCheck unseen_; // a spinning mesh nobody sees need not spin
};

} // namespace canopy
