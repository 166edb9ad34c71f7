#pragma once
// The runner's numbers, in one table. The runner moves by them; the world lays its coin arcs and its
// moving things out with them, the content check searches each piece for a way through with them and
// the bot plans its moves with them. A change here reaches all of them at once.
//
// The runner's scene fields that start from these (gravity, jumpHeight, laneChangeTime, ...) may still
// be set per scene; the table is what they start at and what everything that plans ahead assumes.
#include <cmath>

namespace canopy {

struct RunnerTuning {
    // The speed curve: linear from the start to the top speed over the acceleration time of running.
    static constexpr float startSpeed = 38.f;
    static constexpr float topSpeed = 65.f;
    static constexpr float accelerationTime = 200.f;

    static constexpr float laneWidth = 6.f;        // between lane centres
    static constexpr float laneChangeTime = 0.29f; // seconds for one full lane

    static constexpr float gravity = 100.f;
    static constexpr float jumpHeight = 10.f;
    static constexpr float rollTime = 0.8f; // a roll ends by itself after this long

    // The mover's capsule: standing, and rolled up low (height, centre height; the centre sits a
    // little forward).
    static constexpr float standingHeight = 3.5f;
    static constexpr float standingCentreY = 1.75f;
    static constexpr float rolledHeight = 1.4f;
    static constexpr float rolledCentreY = 0.74f;
    static constexpr float capsuleCentreZ = 0.04f;

    // The trigger capsule every character model gets, which senses contacts.
    static constexpr float triggerHeight = 4.2f;
    static constexpr float triggerRadius = 0.79f;
    static constexpr float triggerCentreY = 2.15f;

    // When the runner stops, movers and moving coins nearer than this run on by themselves.
    static constexpr float resumeMotionDistance = 190.f;

    // The take-off speed of a jump `height` high, and the length of one at `speed`.
    static float jumpVerticalSpeed(float height, float g = gravity) { return std::sqrt(2.f * height * g); }
    static float jumpLength(float speed, float height = jumpHeight, float g = gravity) {
        return speed * 2.f * jumpVerticalSpeed(height, g) / g;
    }
};

} // namespace canopy
