#pragma once
// The floating origin: far along the track, float coordinates are too coarse for the physics (at
// z = 16,384 neighbouring floats are 2 mm apart, coarser than the mover's back-off), so the world is
// kept near z = 0 and the distance run lives in a double.
//
// Once the focus (the runner, marked by an OriginFocus component) is a whole step (1024 units) or
// more away from z = 0, the world is moved back along z by whole steps, so that the focus ends in
// [0, 1024). Moving means: every root object of every live scene, every world-space move tween,
// then the engine services (the collision world re-syncs) and last every component's
// onOriginShift(delta). Steps are powers of two, so the move is exact: every float coordinate keeps
// its value relative to every other and nothing jumps.
//
// It happens at one point of the frame: after the physics steps, before the start and update steps
// (Engine::frame), never inside a step. recentre() is the one exception: a reset of the run calls it
// to put the world back at its true coordinates before it lays the course again from z = 0.
//
// Scene coordinates are what objects hold. Rules that compare with fixed distances along the track
// (where pieces go, ranges, the trace's z) use absolute z = offsetZ() + scene z.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace canopy {

class Transform;

class WorldOrigin {
public:
    static constexpr double kStep = 1024.0;

    // Absolute z of scene z = 0 (a whole number of steps).
    static double offsetZ();
    static double absoluteZ(float localZ) { return offsetZ() + double(localZ); }
    static float localZ(double absoluteZ) { return float(absoluteZ - offsetZ()); }

    // The transform kept near the origin; null: the world stays where it is.
    static void setFocus(const Transform* t);
    static const Transform* focus();

    // The engine's once-a-frame check: shifts when the focus is a step or more from z = 0.
    static void update();
    // Moves the world by `steps` whole steps back along z (negative: forward) now.
    static void shift(int steps);
    // Moves the world back to offset 0 now.
    static void recentre();
    // Offset 0 and no focus, without moving anything (engine reset).
    static void reset();
    // How many shifts have happened since the last reset.
    static long shiftCount();
};

// Put on the runner: the floating origin follows this object while it is enabled.
class OriginFocus : public Component {
    CANOPY_COMPONENT(OriginFocus)
public:
    void onEnable() override;
    void onDisable() override;
};

} // namespace canopy
