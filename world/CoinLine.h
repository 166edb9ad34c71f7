#pragma once
// A line of coins along the track (PointsLine), straight or swerving into the neighbouring lane; also
// the coins of a moving coin line, on its "movingMesh".
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace canopy {

class Coin;

class CoinLine : public Component {
    CANOPY_COMPONENT(CoinLine)
public:
    enum class CoinLineRefraction { None = 0, LeftStraight = 1, RightStraight = 2, LeftCurved = 3, RightCurved = 4 };

    float length = 100.f;
    float coinSpacing = 15.f;
    int coinCount = 0; // path steps: one fewer than the coins laid
    CoinLineRefraction coinLineRefraction = CoinLineRefraction::None;
    std::vector<Coin*> coins;
    std::vector<glm::vec3> arc; // the 4 path points; empty while stopped
    int lastAddedIndex = 0;

    CoinLine();
    void doActive();
    void doDeactive();
    void insetCoin(glm::vec3 coinPos);

    // A moving coin line's mesh gets a fresh line for every placement and loses it when released.
    // The line is kept on the mesh between placements (so that laying a piece allocates nothing):
    // `freshOn` hands out the mesh's line reset to a new line's values, `retire` stops it, and a
    // retired line counts as no line at all.
    static CoinLine* freshOn(GameObject* mesh);
    static void retire(CoinLine* line);
    bool retired() const { return retired_; }

private:
    void resetToNew();
    bool retired_ = false;
};

} // namespace canopy
