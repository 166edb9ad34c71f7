#pragma once
// A single coin: the root of every PointsSingle object, with the children "coinMesh" (the visible,
// spinning coin) and "trigger" (its pick-up collider, tagged "powerup").
#include "platform/core/Component.h"

namespace canopy {

class Coin : public Component {
    CANOPY_COMPONENT(Coin)
public:
    float audioPitch = 0.f; // pitch of the pick-up sound; 0 or less plays at 1. Set by formations.

    // Collected by the runner (or the coin magnet): the coin vanishes to the parking position at once,
    // still active and in use; a formation parks it in full when it is stopped, and a coin that lay on
    // a placeholder of its own is parked in full when its piece is recycled.
    void pickUp();
};

} // namespace canopy
