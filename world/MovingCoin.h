#pragma once
// A line of coins that runs towards the runner (PointsMovingLine). Its child "movingMesh" carries
// the coins (through a CoinLine given to it when placed) and is kept at `speed` times the runner's
// distance beyond the formation, so the coins reach the formation's own place exactly when the runner
// does. ActivateResumeMotion lets the near ones run on by themselves at the runner's speed
// (ResumeMotion.h).
#include <vector>

#include "platform/core/Component.h"

namespace canopy {

class CharacterMover;

class MovingCoin : public Component {
    CANOPY_COMPONENT(MovingCoin)
public:
    float speed = 1.f;
    GameObject* coin = nullptr; // the moving child "movingMesh"
    bool resumeMotion = false;

    static inline std::vector<MovingCoin*> activeCoins;
    static inline CharacterMover* playerController = nullptr;

    void awake() override;
    void update() override;
    void onDestroy() override;
    void doActive();
    void doDeactive();
    static void ActivateResumeMotion();

private:
    static float runnerZ();
    GameObject* mesh_ = nullptr; // "movingMesh", found at creation
};

} // namespace canopy
