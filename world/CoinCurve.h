#pragma once
// An arc of coins over an obstacle (PointsCurve), shaped like the runner's jump at its present speed
// and centred on `offsetObject` when one is set. While active it is re-shaped for the runner's speed
// once every 2001 physics steps.
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace canopy {

class Coin;

class CoinCurve : public Component {
    CANOPY_COMPONENT(CoinCurve)
public:
    float coinSpacing = 7.f;
    GameObject* offsetObject = nullptr;
    int coinCount = 0;
    std::vector<Coin*> coins;
    std::vector<glm::vec3> arc; // the 3 path points; empty while stopped
    int lastAddedIndex = 0;
    bool isActive = false;
    int refreshTime = 0;

    CoinCurve();
    void fixedUpdate() override;
    void doActive();
    void doDeactive();
    void createArc();
    void insetCoin(glm::vec3 coinPos);
    void updateArc();

private:
    // Steps 4 to 6 of shaping the arc: its length along z, the curve's new place, the path points.
    float shapeArc();
};

} // namespace canopy
