/*
 * Keeps the scene near z = 0 by moving its contents and putting the opposite amount into a running
 * offset, so absolute positions don't change. update() works out the steps; shift() and recentre()
 * change the offset and hand the move to moveWorld().
 */
#include "platform/core/WorldOrigin.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tweener.h"

namespace canopy {

namespace {
double offset = 0.0;
const Transform* focusTransform = nullptr;
long shifts = 0;

void moveWorld(double dz) {
    const glm::vec3 delta(0.f, 0.f, float(dz));
    Engine& e = Engine::get();
    e.forEachLiveScene([&](Scene& s) { s.moveRoots(delta); });
    Tweener::get().shiftOrigin(delta);
    e.originShifted(delta);
    e.forEachLiveScene([&](Scene& s) { s.notifyOriginShift(delta); });
}
} // namespace

double WorldOrigin::offsetZ() { return offset; }

void WorldOrigin::setFocus(const Transform* t) { focusTransform = t; }
const Transform* WorldOrigin::focus() { return focusTransform; }

void WorldOrigin::update() {
    if (!focusTransform) return;
    const float z = focusTransform->position().z;
    if (!std::isfinite(z) || std::abs(double(z)) < kStep) return;
    // floor rather than truncation keeps the focus at or above 0: z = 2500 gives 2 steps and ends
    // at 452, z = -1500 gives -2 and ends at 548.
    shift(int(std::floor(double(z) / kStep)));
}

void WorldOrigin::shift(int steps) {
    if (steps == 0) return;
    const double dz = -double(steps) * kStep;
    // Changed before the move, so callbacks run by moveWorld() already read the new offsetZ().
    offset -= dz;
    ++shifts;
    moveWorld(dz);
}

void WorldOrigin::recentre() {
    if (offset == 0.0) return;
    const double dz = offset;
    offset = 0.0;
    ++shifts;
    moveWorld(dz);
}

void WorldOrigin::reset() {
    offset = 0.0;
    focusTransform = nullptr;
    shifts = 0;
}

long WorldOrigin::shiftCount() { return shifts; }

CANOPY_REGISTER(OriginFocus, Component) {}

void OriginFocus::onEnable() { WorldOrigin::setFocus(&transform()); }

void OriginFocus::onDisable() {
    // Another object may have taken the focus since; it must keep it.
    if (WorldOrigin::focus() == &transform()) WorldOrigin::setFocus(nullptr);
}

} // namespace canopy
