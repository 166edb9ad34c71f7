/*
 * Turns, places and pulses the objects that carry these components. The rotators add a small turn
 * each update, scaled by frame time; the pulse needs no update, as each tween names the other as
 * its successor.
 */
#include "presentation/SceneMotion.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/time/Time.h"

namespace canopy {

namespace {
// Multiplying on the right makes the axis the object's own, however it is already tilted.
void turn(Transform& t, const glm::vec3& axis, float degrees) {
    t.localRotation = t.localRotation * glm::angleAxis(glm::radians(degrees), axis);
}
} // namespace

CANOPY_REGISTER(RotateGO, Component) { t.field("speed", &RotateGO::speed); }
void RotateGO::update() { turn(transform(), glm::vec3(0.f, -1.f, 0.f), speed * Time::deltaTime()); }

CANOPY_REGISTER(CameraRotator, Component) { t.field("speed", &CameraRotator::speed); }
void CameraRotator::update() { turn(transform(), glm::vec3(0.f, 1.f, 0.f), speed * Time::deltaTime()); }

CANOPY_REGISTER(TransformHelper, Component) { t.op("setPosition", &TransformHelper::setPosition); }
void TransformHelper::setPosition(glm::vec3 pos) { transform().setPosition(pos); }

CANOPY_REGISTER(NewBehaviourScript, Component) {
    t.op("grow", &NewBehaviourScript::grow);
    t.op("shrink", &NewBehaviourScript::shrink);
}

void NewBehaviourScript::scaleTo(float s, const char* next) {
    // The current z is also the target, so only x and y pulse.
    const float z = transform().localScale.get().z;
    services().tweens.scaleTo(gameObject(), glm::vec3(s, s, z), 0.666f, Ease::Linear, this, next);
}
// These strings match the op names registered above; rename both together.
void NewBehaviourScript::grow() { scaleTo(1.2f, "shrink"); }
void NewBehaviourScript::shrink() { scaleTo(1.f, "grow"); }

} // namespace canopy
