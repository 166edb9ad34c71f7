#pragma once
// A soft dark disc on the ground under a character: without shadows in the renderer it is what tells
// the player how high a jump is and where the runner will land. It sits on the first solid surface
// below the target and shrinks and fades as the target rises.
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
    bool onlyDraws() const override { return true; }

private:
    MeshRenderer* mesh_ = nullptr;
    UnseenCheck unseen_; // a shadow nobody sees casts no ray
};

} // namespace canopy
