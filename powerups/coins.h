#pragma once
// The sky coins: 14 rows of five coins at height 1000 ahead of the runner, laid for the sky bonus.
// A row takes a random lane but never jumps two lanes from the row before (`prinposo`, kept from one
// bonus to the next). The 70 coins are copies of `coinss` made once at creation under `parentcoins`
// and laid again for every bonus, so a bonus during a run makes nothing new.
#include <vector>

#include "platform/core/Component.h"

namespace canopy {

class coins : public Component {
    CANOPY_COMPONENT(coins)
public:
    static constexpr int kRows = 14;
    static constexpr int kPerRow = 5;
    static inline coins* instance = nullptr;
    static coins* Instance() { return instance; }

    GameObject* coinss = nullptr;
    GameObject* parentcoins = nullptr;
    float prinposo = 0.f;

    void awake() override;
    void start() override { instance = this; }
    void onDestroy() override;

    void coi();
    // The row's lane x from a draw in [-1.5, 1.5] and the previous row's x.
    static float rowX(float draw, float previousX);
    const std::vector<GameObject*>& pool() const { return pool_; }

private:
    std::vector<GameObject*> pool_;
    const GameObject* player_ = nullptr; // "Player", found at creation
};

} // namespace canopy
