#pragma once
// The classification of an obstacle contact, as a plain function of the bounds and the runner's
// motion: no scene, no component, so each rule can be tried on two boxes.
//
// A hit is read on three axes (analizeHit): across the obstacle (its left and right edge bands, each
// 0.32 of a lane wide, and the middle; an obstacle narrower than the two bands in thirds), up the runner's body (low, middle, high) and along the
// obstacle (the runner at its front zone, alongside, or at its back zone). The front zone is always
// 18 long; the back zone is 18 long too, or half the depth for obstacles up to 31 deep, and the front
// zone wins where they overlap. The rules then look at the runner's last lane change: one that carried
// it towards the obstacle turns a front contact into a side graze.
#include <string_view>

#include <glm/vec3.hpp>

#include "platform/physics/Bounds.h"
#include "world/RunnerTuning.h"

namespace canopy {

// Where a contact lies, one value per axis (x: the obstacle's bands, y: the runner's body,
// z: the runner along the obstacle).
enum class HitLocation { Left = 0, XMiddle = 1, Right = 2, Upper = 3, YMiddle = 4, Lower = 5, Before = 6, ZMiddle = 7, After = 8 };
enum class StumbleLocation {
    LeftSide = 0, RightSide = 1, FrontLower = 2, FrontMiddle = 3, FrontUpper = 4, FrontLeftCorner = 5,
    FrontRightCorner = 6, BackLeftCorner = 7, BackRightCorner = 8, LeftTrackBorder = 9, RightTrackBorder = 10
};
struct Hit {
    HitLocation x = HitLocation::XMiddle, y = HitLocation::YMiddle, z = HitLocation::ZMiddle;
};

// The bands of the hit analysis (the runner's scene fields of the same names).
struct HitBands {
    float hitXOffset = 0.5f;           // half factor for centres and half depths
    float hitMinOffset = 0.32f;        // edge band (fraction of a lane) and the low-body fraction
    float hitMaxOffset = 0.65f;        // high-body fraction
    float hitZOffset = 31.f;           // depth up to which an obstacle counts as short
    float obstacleCornerOffset = 18.f; // length of an obstacle's front and back zones
    float lane = RunnerTuning::laneWidth; // the lane width the edge bands are a fraction of
};

// `runner` is the runner's trigger capsule, `runnerZ` the z of "Player".
Hit analizeHit(const Bounds& runner, const Bounds& obstacle, float runnerZ, const HitBands& bands);

struct ContactIn {
    const Bounds* runner = nullptr; // the runner's trigger capsule; none: nothing is located
    bool hasPlayer = true;          // "Player" is there (its position below is meaningful)
    float runnerX = 0.f, runnerZ = 0.f;
    Bounds obstacle;                // the touched collider
    std::string_view name;          // the touched collider's name
    int lastMove = 0;               // the runner's last lane change: -1, 0, 1
};

// What a contact leads to, in the order it is applied: the animal's dance (with its own stumble at
// the front), the lane fix note, the push back into a lane, the stumble.
struct ContactOut {
    Hit hit;
    bool dance = false;   // an animal met as the runner moved into its lane: it dances over the runner
    bool fixLane = false; // a side contact after a lane change
    int pushLane = 0;     // the lane change that puts the runner back (-1, 1; 0: none)
    bool stumbles = false;
    StumbleLocation where = StumbleLocation::FrontMiddle;
};

ContactOut classifyContact(const ContactIn& in, const HitBands& bands);

// The front stumbles end the run; the others are survivable.
bool isDeadly(StumbleLocation where);
const char* hitName(HitLocation l);
// The log text of a stumble (a leading space; empty for the track borders).
const char* stumbleText(StumbleLocation l);

} // namespace canopy
