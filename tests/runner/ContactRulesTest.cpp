// The contact rules as a plain function: what a contact leads to, from two boxes and the runner's
// last lane change, with no scene. The scene tests (ContactTest.cpp) show the same rules applied.
#include <gtest/gtest.h>

#include "runner/ContactRules.h"

using namespace canopy;
using S = StumbleLocation;

namespace {

// The runner's trigger capsule (1.58 wide, 3.5 tall) with "Player" at x, z.
Bounds runnerAt(float x, float z) { return {{x - 0.79f, 0.f, z - 0.79f}, {x + 0.79f, 3.5f, z + 0.79f}}; }

} // namespace

TEST(ContactRules, WhatAContactLeadsTo) {
    struct Case {
        const char* what;
        const char* name;
        float x, z;      // "Player"
        Bounds obstacle;
        int lastMove;
        bool dance, fixLane;
        int pushLane;
        bool stumbles;
        S where;
    };
    const Bounds crate{{-3, 0, 10}, {3, 3, 14}};
    const Bounds wall{{-3, 0, 0}, {3, 4, 80}};
    const Case cases[] = {
        {"an animal met while moving into its lane dances, and the side rule pushes back", "movingMesh", -3, 10.5f, crate,
         1, true, true, -1, true, S::LeftSide},
        {"the same contact with a crate: no dance", "crate", -3, 10.5f, crate, 1, false, true, -1, true, S::LeftSide},
        {"the front face not reached yet: a front corner, no push", "movingMesh", -3, 9.f, crate, 1, false, false, 0, true,
         S::FrontLeftCorner},
        {"moving away from the obstacle: a front corner", "crate", -3, 10.5f, crate, -1, false, false, 0, true,
         S::FrontLeftCorner},
        {"alongside in the middle band after a move: only the lane note", "wall", 0, 40, wall, 1, false, true, 0, false,
         S::FrontMiddle},
        {"alongside in the middle band, no move yet: nothing", "wall", 0, 40, wall, 0, false, false, 0, false, S::FrontMiddle},
        {"head-on without any lane change", "crate", 0, 9.5f, crate, 0, false, false, 0, true, S::FrontMiddle},
    };
    for (const Case& k : cases) {
        const Bounds runner = runnerAt(k.x, k.z);
        ContactIn in;
        in.runner = &runner;
        in.runnerX = k.x;
        in.runnerZ = k.z;
        in.obstacle = k.obstacle;
        in.name = k.name;
        in.lastMove = k.lastMove;
        const ContactOut out = classifyContact(in, HitBands{});
        EXPECT_EQ(out.dance, k.dance) << k.what;
        EXPECT_EQ(out.fixLane, k.fixLane) << k.what;
        EXPECT_EQ(out.pushLane, k.pushLane) << k.what;
        EXPECT_EQ(out.stumbles, k.stumbles) << k.what;
        if (k.stumbles) EXPECT_EQ(int(out.where), int(k.where)) << k.what << ": " << stumbleText(out.where);
    }
}

TEST(ContactRules, WithoutTheRunnersCapsuleNothingIsLocatedAndNothingHappens) {
    ContactIn in;
    in.obstacle = {{-3, 0, 10}, {3, 3, 14}};
    in.runnerZ = 9.5f;
    const ContactOut out = classifyContact(in, HitBands{});
    EXPECT_STREQ(hitName(out.hit.x), "XMiddle");
    EXPECT_STREQ(hitName(out.hit.z), "ZMiddle");
    EXPECT_FALSE(out.stumbles);
    EXPECT_FALSE(out.dance);
}
