// The contact rules as a plain function: what a contact leads to, from two boxes and the runner's
// last lane change, with no scene. The scene tests (ContactTest.cpp) show the same rules applied.
#include <gtest/gtest.h>

#include <string>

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
        if (k.stumbles) {
            EXPECT_EQ(int(out.where), int(k.where)) << k.what << ": " << stumbleText(out.where);
        }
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

// Obstacles of every width the track has (a tunnel wall 1.2, a totem or a fighter 2.4, a monkey 3.0,
// exactly two edge bands 3.84, a bale 6), met at the front by a runner hitting their left edge, their
// middle or their right edge, with or without an earlier lane change towards them; and grazed
// alongside on each side. Head-on in the middle always ends the run; a front edge is a corner
// stumble after a lane change (a frontal hit before any); a graze pushes the runner away from the
// side it touched.
TEST(ContactRules, NarrowObstaclesAreMetHeadOnInTheirMiddleAndGrazedOnTheSideTouched) {
    enum Point { LeftEdge, Centre, RightEdge };
    for (const float w : {1.2f, 2.4f, 3.0f, 3.84f, 6.f}) {
        for (const Point p : {LeftEdge, Centre, RightEdge}) {
            for (const bool moved : {false, true}) {
                SCOPED_TRACE(std::to_string(w) + " wide, point " + std::to_string(int(p)) + (moved ? ", after a move" : ""));
                const Bounds crate{{-w / 2, 0, 10}, {w / 2, 3, 12}};
                // The runner's capsule just over the edge, or centred; its front on the crate's front.
                const float x = p == LeftEdge ? -w / 2 - 0.5f : p == RightEdge ? w / 2 + 0.5f : 0.f;
                const Bounds runner = runnerAt(x, 9.5f);
                ContactIn in;
                in.runner = &runner;
                in.runnerX = x;
                in.runnerZ = 9.5f;
                in.obstacle = crate;
                in.name = "crate";
                in.lastMove = !moved ? 0 : p == RightEdge ? -1 : 1; // towards it
                const ContactOut out = classifyContact(in, HitBands{});
                ASSERT_TRUE(out.stumbles);
                EXPECT_EQ(out.pushLane, 0);
                const S expected = p == Centre || !moved ? S::FrontMiddle
                                   : p == LeftEdge        ? S::FrontLeftCorner
                                                          : S::FrontRightCorner;
                EXPECT_STREQ(stumbleText(out.where), stumbleText(expected));
                EXPECT_EQ(isDeadly(out.where), p == Centre || !moved);
            }
        }
        for (const int side : {-1, 1}) {
            SCOPED_TRACE(std::to_string(w) + " wide, grazed on its " + (side < 0 ? "left" : "right"));
            const Bounds wall{{-w / 2, 0, 0}, {w / 2, 4, 80}};
            const float x = side * (w / 2 + 0.5f);
            const Bounds runner = runnerAt(x, 40.f);
            ContactIn in;
            in.runner = &runner;
            in.runnerX = x;
            in.runnerZ = 40.f;
            in.obstacle = wall;
            in.name = "wall";
            in.lastMove = -side; // the lane change that carried it into the wall
            const ContactOut out = classifyContact(in, HitBands{});
            ASSERT_TRUE(out.stumbles);
            EXPECT_EQ(out.pushLane, side) << "pushed away from the side it touched";
            EXPECT_STREQ(stumbleText(out.where), stumbleText(side < 0 ? S::LeftSide : S::RightSide));
        }
    }
}
