#pragma once
// The shadow under the runner: it tells the player how high a jump is and where the runner will land.
// It finds the first solid surface below the target and shrinks and fades as the target rises. Where
// the renderer casts shadows it hands it that ground, and the runner's shape casts the shadow;
// otherwise (the lowest graphics quality) a soft dark disc lies there.
#include "platform/core/Component.h"
#include "platform/core/Unseen.h"

namespace canopy {

class MeshRenderer;

class GroundShadow : public Component {
    CANOPY_COMPONENT(GroundShadow)
public:
    GameObject* target = nullptr;
    float size = 2.2f;       // diameter when the target stands on the ground
    float fadeHeight = 14.f; // height at which it is smallest and faintest
    float opacity = 0.35f;

    void awake() override;
    void lateUpdate() override;
    void onDisable() override;
    bool onlyDraws() const override { return true; }

private:
    MeshRenderer* mesh_ = nullptr;
    UnseenCheck unseen_; // a shadow nobody sees casts no ray
};

} // namespace canopy
