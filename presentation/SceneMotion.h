#pragma once
// Small motion components that scene objects carry: spinning, turning, placing and a pulsing scale.
// No game code calls them; the scene sets them up.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/tween/Tweener.h"

namespace canopy {

// Spins its object about its own downward axis, `speed` degrees a second.
class RotateGO : public Component {
    CANOPY_COMPONENT(RotateGO)
public:
    float speed = 10.f;
    void update() override;
};

// Turns its object about its own vertical axis, `speed` degrees a second.
class CameraRotator : public Component {
    CANOPY_COMPONENT(CameraRotator)
public:
    float speed = 0.f;
    void update() override;
};

// Places its object for the scene's callback lists.
class TransformHelper : public Component {
    CANOPY_COMPONENT(TransformHelper)
public:
    void setPosition(glm::vec3 pos);
};

// From its start, scales its object (x and y) to 1.2 and back to 1 in 0.666 s each, for ever.
class NewBehaviourScript : public Component {
    CANOPY_COMPONENT(NewBehaviourScript)
public:
    void start() override { grow(); }
    void grow();
    void shrink();

private:
    void scaleTo(float s, const char* next);
};

} // namespace canopy
