// The runner's contacts: the hit analysis, the obstacle rules (stumble, push back into the lane, death),
// the shield, the low-roof zone, the tutorial crash and the watchdog.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_flow/RegisterTypes.h"
#include "menus/TutorialController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/store/Store.h"
#include "platform/time/Time.h"
#include "presentation/CameraController.h"
#include "runner/Controller.h"
#include "runner/CriticalModeController.h"
#include "tests/support/ContactScene.h"

using namespace canopy;
using canopy::test::ContactScene;
using H = Controller::HitLocation;

namespace {

// The table is indexed by the enum's value, so its order must follow the order of HitLocation.
const char* name(H h) {
    static const char* const n[] = {"Left", "XMiddle", "Right", "Upper", "YMiddle", "Lower", "Before", "ZMiddle", "After"};
    return n[int(h)];
}

// The shield the sky phase grants, on the model where the game looks for it.
GameObject* giveShield(ContactScene& w) {
    // An existing Car is reused, otherwise one is made under the spine. Two children go below it:
    // spiral, switched off, and spiral2, left on and returned as the active shield.
    GameObject* spine = w.model->find("mixamorig:Hips/mixamorig:Spine");
    GameObject* car = spine->find("Car");
    if (!car) car = w.scene->createObject("Car", spine);
    GameObject* spiral = w.scene->createObject("spiral", car);
    spiral->setActive(false);
    return w.scene->createObject("spiral2", car);
}

} // namespace

// The runner's capsule is 1.58 wide and 3.5 tall; the edge bands are 1.92 wide.
TEST(HitAnalysis, BandsAcrossUpAndAlong) {
    struct Case {
        const char* what;
        glm::vec3 runner, min, max;
        H x, y, z;
    };
    const Case cases[] = {
        {"head-on, middle of the body", {0, 0, 9.5f}, {-3, 0, 10}, {3, 3, 14}, H::XMiddle, H::YMiddle, H::Before},
        {"left edge band", {-3, 0, 9.5f}, {-3, 0, 10}, {3, 3, 14}, H::Left, H::YMiddle, H::Before},
        {"right edge band", {3, 0, 9.5f}, {-3, 0, 10}, {3, 3, 14}, H::Right, H::YMiddle, H::Before},
        {"narrower than two bands, hit in its middle", {0, 0, 9.5f}, {-1, 0, 10}, {1, 3, 14}, H::XMiddle, H::YMiddle, H::Before},
        {"low", {0, 0, 9.5f}, {-3, 0, 10}, {3, 0.8f, 14}, H::XMiddle, H::Lower, H::Before},
        {"high", {0, 0, 9.5f}, {-3, 2.6f, 10}, {3, 5, 14}, H::XMiddle, H::Upper, H::Before},
        // 40 deep: an 18-long zone at each end.
        {"40 deep, end of the front zone", {0, 0, 117.9f}, {-3, 0, 100}, {3, 3, 140}, H::XMiddle, H::YMiddle, H::Before},
        {"40 deep, alongside", {0, 0, 118.1f}, {-3, 0, 100}, {3, 3, 140}, H::XMiddle, H::YMiddle, H::ZMiddle},
        {"40 deep, still alongside", {0, 0, 121.9f}, {-3, 0, 100}, {3, 3, 140}, H::XMiddle, H::YMiddle, H::ZMiddle},
        {"40 deep, back zone", {0, 0, 122.1f}, {-3, 0, 100}, {3, 3, 140}, H::XMiddle, H::YMiddle, H::After},
        // 20 deep: the back zone is 10 long, the front zone still 18 and it wins where they overlap.
        {"20 deep, front zone over the back one", {0, 0, 111}, {-3, 0, 100}, {3, 3, 120}, H::XMiddle, H::YMiddle, H::Before},
        {"20 deep, past the front zone", {0, 0, 118.5f}, {-3, 0, 100}, {3, 3, 120}, H::XMiddle, H::YMiddle, H::After},
    };
    ContactScene w;
    for (const Case& k : cases) {
        Collider* o = w.obstacle("box", k.min, k.max, false);
        w.place(k.runner);
        const Controller::Hit h = w.c->analizeHit(o);
        EXPECT_EQ(name(h.x), std::string(name(k.x))) << k.what;
        EXPECT_EQ(name(h.y), std::string(name(k.y))) << k.what;
        EXPECT_EQ(name(h.z), std::string(name(k.z))) << k.what;
        destroy(o->gameObject()->parent());
        w.frames(1);
    }
}

// Each case is one contact, handled as the trigger reports it, in a fresh scene.
TEST(ObstacleRules, StumbleDeathOrNothingByWhereAndHow) {
    struct Case {
        const char* what;
        const char* collider;
        glm::vec3 runner, min, max;
        int lastMove;   // the runner's last lane change
        int laneBefore; // the lane it was heading for
        int laneAfter;
        const char* log; // the stumble line, "" for none
        const char* result;
    };
    // Where the runner stands sideways decides between a side and the middle. At x 2.5 its capsule
    // reaches from 1.71 to 3.29, so it overlaps a box starting at x 3 by 0.29, in that box's left
    // band. The two crate corner cases differ in lastMove alone: after a lane change the touch is
    // a corner stumble, without one it counts as a head-on death.
    const Case cases[] = {
        {"head-on: stumble feedback, then death", "crate", {0, 0, 9.5f}, {-3, 0, 10}, {3, 3, 14}, 0, 0, 0,
         "crate Front Middle", "death"},
        {"head-on, low", "crate", {0, 0, 9.5f}, {-3, 0, 10}, {3, 0.8f, 14}, 0, 0, 0, "crate Front Lower", "death"},
        {"head-on, high", "crate", {0, 0, 9.5f}, {-3, 2.6f, 10}, {3, 5, 14}, 0, 0, 0, "crate Front Upper", "death"},
        {"into a long wall on the right, alongside: pushed left", "wall", {2.5f, 0, 40}, {3, 0, 0}, {9, 4, 80}, 1, 1, 0,
         "wall Left Side", "stumble"},
        {"middle of the obstacle, alongside: nothing", "wall", {0, 0, 40}, {-3, 0, 0}, {3, 4, 80}, 0, 0, 0, "", "none"},
        {"back end after a lane change away: pushed right", "wall", {-2.5f, 0, 39}, {-9, 0, 0}, {-3, 4, 40}, 1, 0, 1,
         "wall Back Right Corner", "stumble"},
        {"front corner, not reached yet", "crate", {2.5f, 0, 9.5f}, {3, 0, 10}, {9, 3, 14}, 1, 1, 1,
         "crate Front Left Corner", "stumble"},
        {"the same corner before any lane change is head-on", "crate", {2.5f, 0, 9.5f}, {3, 0, 10}, {9, 3, 14}, 0, 0, 0,
         "crate Front Middle", "death"},
        {"hanging bridge, right band after a move right: pushed left", "hangBridge 1", {-2.5f, 0, 40}, {-9, 0, 0},
         {-3, 4, 80}, 1, 0, -1, "hangBridge 1 Right Side", "stumble"},
    };
    for (const Case& k : cases) {
        ContactScene w;
        // No frame or step runs after the box is made, so the one contact in the scene is the one
        // handed to the handler below.
        Collider* o = w.obstacle(k.collider, k.min, k.max, false);
        w.place(k.runner);
        // The last move and the target lane are set by hand, which puts the runner in the middle
        // of a lane change without playing one.
        w.c->trackMovementLast = k.lastMove;
        w.c->trackIndexTarget = k.laneBefore;
        w.c->OnCharacterColliderEnterTrigger(o);

        EXPECT_EQ(w.c->trackIndexTarget, k.laneAfter) << k.what;
        // A contact leaves exactly one hit event, also when its result is "none".
        EXPECT_EQ(w.hitResults(), std::vector<std::string>{k.result}) << k.what;
        if (*k.log) {
            EXPECT_TRUE(w.logged(k.log)) << k.what;
        }
        const bool dead = std::string(k.result) == "death";
        EXPECT_EQ(w.c->isGameOver, dead) << k.what;
        EXPECT_EQ(w.tally->gameOvers, dead ? 1 : 0) << k.what;
        // Outside the chase every stumble, deadly or not, gives the stumble feedback and starts the chase.
        const bool stumbled = std::string(k.result) != "none";
        EXPECT_EQ(w.tally->stumbles, stumbled ? 1 : 0) << k.what;
        EXPECT_EQ(w.soundCount("PlayerStumple"), stumbled ? 1 : 0) << k.what;
        EXPECT_EQ(w.soundCount("PlayerDeath"), dead ? 1 : 0) << k.what;
        if (dead) {
            // A deadly hit outside the chase runs both lists, and the stumble list has to run
            // first.
            EXPECT_EQ(w.tally->order, (std::vector<std::string>{"stumble", "gameOver"})) << k.what;
        } else if (stumbled) {
            EXPECT_EQ(w.cm->currentState, CriticalModeState::onEnter) << k.what;
        }
    }
}

TEST(ObstacleRules, AGrazeDuringTheChaseEndsTheRunWithoutStumbleFeedback) {
    ContactScene w;
    // The chase is started directly and not through a stumble, so the tally is still at zero when
    // the wall is touched. The same graze outside a chase is only a stumble.
    w.cm->doOnEnter();
    Collider* o = w.obstacle("wall", {3, 0, 0}, {9, 4, 80}, false);
    w.place({2.5f, 0, 40});
    w.c->trackMovementLast = 1;
    w.c->OnCharacterColliderEnterTrigger(o);
    EXPECT_TRUE(w.c->isGameOver);
    EXPECT_EQ(w.tally->stumbles, 0);
    EXPECT_EQ(w.tally->gameOvers, 1);
    EXPECT_EQ(w.soundCount("PlayerStumple"), 0);
    EXPECT_EQ(w.soundCount("PlayerDeath"), 1);
    EXPECT_EQ(w.hitResults(), std::vector<std::string>{"death"});

    // The run is over: further contacts are ignored.
    w.c->OnCharacterColliderEnterTrigger(o);
    // Once the run is over a contact leaves no hit event at all, not even "none".
    EXPECT_EQ(w.hitResults().size(), 1u);
    EXPECT_EQ(w.tally->gameOvers, 1);
}

TEST(ObstacleRules, NothingHappensOutsideGamePlay) {
    ContactScene w;
    w.setState("onPauseGame");
    Collider* o = w.obstacle("crate", {-3, 0, 10}, {3, 3, 14}, false);
    w.place({0, 0, 9.5f});
    w.c->OnCharacterColliderEnterTrigger(o);
    EXPECT_FALSE(w.c->isGameOver);
    EXPECT_EQ(w.tally->stumbles + w.tally->gameOvers, 0);
    // Unlike a contact after game over, one during the pause is still recorded, with the result
    // "none".
    EXPECT_EQ(w.hitResults(), std::vector<std::string>{"none"});
}

// Through the physics world: running into a crate, and grazing a wall twice.
TEST(ObstacleRules, RunningIntoThingsThroughThePhysicsWorld) {
    {
        ContactScene w;
        // This crate is solid, so it stops the mover, while the wider trigger capsule is what
        // reports the contact.
        w.obstacle("crate", {-2.8f, 0, 30}, {2.8f, 3, 34});
        ASSERT_GT(w.stepUntil([&] { return w.c->isGameOver; }, 200), 0);
        EXPECT_LT(w.playerPos().z, 30.f) << "the solid crate stops the runner";
        EXPECT_EQ(w.hitResults(), std::vector<std::string>{"death"});
        EXPECT_EQ(w.tally->order, (std::vector<std::string>{"stumble", "gameOver"}));
        const auto first = std::find(w.sounds.begin(), w.sounds.end(), "PlayerStumple");
        const auto death = std::find(w.sounds.begin(), w.sounds.end(), "PlayerDeath");
        EXPECT_LT(first, death) << "the stumble feedback comes before the death";
    }
    {
        ContactScene w;
        w.obstacle("wall", {3.2f, 0, 20}, {8.8f, 4, 220});
        // The wall starts at z 20, so its 18-long front zone ends at 38, and its back zone does
        // not start before 202. Waiting until z is past 40 makes the coming touch a side contact
        // and not a front corner.
        ASSERT_GT(w.stepUntil([&] { return w.playerPos().z > 40.f; }, 200), 0);
        w.c->doChangeLane(1, w.c->laneChangeTime);
        ASSERT_GT(w.stepUntil([&] { return w.tally->stumbles > 0; }, 50), 0);
        EXPECT_FALSE(w.c->isGameOver);
        EXPECT_EQ(w.c->trackIndexTarget, 0) << "pushed back into the middle lane";
        EXPECT_EQ(w.cm->currentState, CriticalModeState::onEnter);
        // 30 steps of 0.02 s give the runner 0.6 s to slide back to the middle lane, well within
        // the 5 s a chase lasts at the start speed.
        w.steps(30);
        EXPECT_NEAR(w.playerPos().x, 0.f, 0.05f);

        // Again while the villains chase: the run ends.
        w.c->doChangeLane(1, w.c->laneChangeTime);
        ASSERT_GT(w.stepUntil([&] { return w.c->isGameOver; }, 50), 0);
        EXPECT_EQ(w.hitResults(), (std::vector<std::string>{"stumble", "death"}));
        // The second graze ends the run without the stumble list, so the count stays at one.
        EXPECT_EQ(w.tally->stumbles, 1);
    }
}

// A late lane change that clips a front corner of a crate, with the side of a ramp in the next lane
// leaving the runner no room to pass (the gap between them is the mover's width): wedged there, it has
// run into the crate again, and as the villains chase since the first stumble, the run ends at once
// instead of at the watchdog five seconds later.
TEST(ObstacleRules, WedgedAtAFrontCornerTheRunnerMeetsTheObstacleAgain) {
    ContactScene w;
    w.obstacle("crate", {-2.2f, 0, 60}, {2.2f, 2.2f, 63.6f});
    w.obstacle("ramp side", {3.5f, 0, 50}, {8.5f, 1.f, 70}, true, "ground");
    ASSERT_GT(w.stepUntil([&] { return w.playerPos().z > 56.5f; }, 200), 0);
    w.c->doChangeLane(1, w.c->laneChangeTime);
    ASSERT_GT(w.stepUntil([&] { return w.tally->stumbles > 0; }, 30), 0);
    EXPECT_EQ(w.hitResults(), std::vector<std::string>{"stumble"});
    EXPECT_TRUE(w.logged("crate Front Right Corner"));
    const int steps = w.stepUntil([&] { return w.c->isGameOver; }, 60);
    ASSERT_GT(steps, 0) << "still wedged at x " << w.playerPos().x << ", z " << w.playerPos().z;
    EXPECT_LE(steps, 2 * Controller::kPinnedSteps) << "met again at the first quarter of a second wedged";
    EXPECT_EQ(w.hitResults(), (std::vector<std::string>{"stumble", "death"}));
    EXPECT_LT(w.playerPos().z, 60.f) << "it never got past";
}

// Held back by something that is not an obstacle (a ground-tagged block across the road), while
// inside an obstacle it has passed the front of, the runner hears no contact again.
TEST(ObstacleRules, OnlyAnObstacleAheadThatHoldsTheRunnerIsMetAgain) {
    ContactScene w;
    w.obstacle("block", {-9.f, 0, 40}, {9.f, 4, 44}, true, "ground");
    w.obstacle("wide", {-4.f, 0, 0}, {9.f, 4, 120}, false); // its middle, alongside: nothing
    w.place({0, 0, 25});
    ASSERT_GT(w.stepUntil([&] { return w.c->blockedSteps() >= 3 * Controller::kPinnedSteps; }, 200), 0);
    EXPECT_EQ(w.hitResults(), std::vector<std::string>{"none"});
    EXPECT_FALSE(w.c->isGameOver);
}

// The same on the game's own content: a bale and a ramp beside it as a piece lays them (side by side
// in a row, the ramp reaching 6 units before the bale and after it), the lane change started at every distance
// from far enough to pass to too late. Each run gets past the bale, or ends within a second of the
// first contact; none is left pressed against it.
TEST(ObstacleRules, NoLaneChangeLeavesTheRunnerPinnedAtARealBale) {
    registerAllTypes(); // the templates name components of every layer
    int wedged = 0;
    for (float before = 2.f; before <= 12.f; before += 0.5f) {
        ContactScene w; // a fresh engine: the templates are looked up in it
        const GameObject* bale = Engine::get().findTemplate("BaleGray1");
        const GameObject* ramp = Engine::get().findTemplate("Ramp");
        ASSERT_NE(bale, nullptr);
        ASSERT_NE(ramp, nullptr);
        const float baleZ = 80.f; // its collider reaches 1.8 before and after
        instantiateIn(*bale, *w.scene)->transform().setPosition({0.f, 0.f, baleZ});
        instantiateIn(*ramp, *w.scene)->transform().setPosition({6.f, 0.f, baleZ});
        w.frames(1);
        ASSERT_GT(w.stepUntil([&] { return w.playerPos().z > baleZ - 1.8f - before; }, 300), 0);
        w.c->doChangeLane(1, w.c->laneChangeTime);
        int firstContact = -1, step = 0;
        for (; step < 150 && !w.c->isGameOver && w.playerPos().z < baleZ + 3.f; ++step) {
            w.steps(1);
            if (firstContact < 0 && !w.hitResults().empty()) firstContact = step;
        }
        const bool past = w.playerPos().z >= baleZ + 3.f;
        if (w.c->isGameOver) {
            EXPECT_LE(step - firstContact, 50) << "lane change " << before << " before the bale";
        }
        EXPECT_TRUE(past || w.c->isGameOver) << "lane change " << before << " before the bale: stuck at x "
                                             << w.playerPos().x << ", z " << w.playerPos().z;
        if (w.c->isGameOver && w.hitResults().size() > 1) ++wedged;
    }
    EXPECT_GT(wedged, 0) << "some lane change should wedge the runner between the bale and the ramp";
}

TEST(Shield, AbsorbsOneHitExceptFromTheUpperBarrier) {
    {
        ContactScene w;
        GameObject* shield = giveShield(w);
        Collider* o = w.obstacle("crate", {-3, 0, 10}, {3, 3, 14}, false);
        GameObject* crate = o->gameObject()->parent();
        w.place({0, 0, 9.5f});
        w.c->OnCharacterColliderEnterTrigger(o);
        EXPECT_FALSE(w.c->isGameOver);
        EXPECT_FALSE(shield->activeSelf()) << "used up";
        EXPECT_FALSE(crate->activeSelf()) << "the obstacle disappears";
        EXPECT_EQ(w.hitResults(), std::vector<std::string>{"absorbed"});
        // An absorbed hit plays the stumble sound but does not run the stumble list, so no chase
        // starts from it.
        EXPECT_EQ(w.tally->stumbles, 0);
        EXPECT_EQ(w.soundCount("PlayerStumple"), 1);
        // The runner is held still so that it does not run on while the crate is away.
        w.c->arxise = false;
        w.frames(110); // 1.83 s
        EXPECT_FALSE(crate->activeSelf());
        // 122 frames have now passed, 2.03 s at 60 frames a second.
        w.frames(12);
        EXPECT_TRUE(crate->activeSelf()) << "back after 2 s";
    }
    {
        ContactScene w;
        GameObject* shield = giveShield(w);
        // The box spans y 2.6 to 5, the same height as the head-on high case, and the shield is
        // on, yet the run ends.
        Collider* o = w.obstacle("barrier_up", {-3, 2.6f, 10}, {3, 5, 12}, false);
        w.place({0, 0, 9.5f});
        w.c->OnCharacterColliderEnterTrigger(o);
        EXPECT_TRUE(w.c->isGameOver);
        EXPECT_EQ(w.hitResults(), std::vector<std::string>{"death"});
        EXPECT_FALSE(shield->activeSelf()) << "switched off at game over";
        // Game over swaps the two children: spiral2 goes off and spiral, which started off, comes
        // on.
        EXPECT_TRUE(w.model->find("mixamorig:Hips/mixamorig:Spine/Car/spiral")->activeSelf());
    }
}

TEST(LowRoof, CameraComesDownInsideAndBackOutside) {
    ContactScene w;
    auto* cam = w.central->addComponent<CameraController>();
    cam->height = cam->deftHeight = 10.f;
    Collider* zone = w.obstacle("duck", {-3, 0, 10}, {3, 2.6f, 20}, false, "duckPlace");
    // The zone goes through the same enter and exit handlers as an obstacle. It changes the
    // camera's height by 2 and leaves no hit event, not even "none".
    w.c->OnCharacterColliderEnterTrigger(zone);
    EXPECT_FLOAT_EQ(cam->height, 8.f);
    EXPECT_TRUE(w.hitResults().empty());
    w.c->OnCharacterColliderExit(zone);
    EXPECT_FLOAT_EQ(cam->height, 10.f);
}

TEST(Tutorial, ACrashPutsTheRunnerBack150UnitsAfter4Seconds) {
    ContactScene w;
    Store::get().setInt("tutorial", 0);
    Collider* o = w.obstacle("crate", {-3, 0, 300}, {3, 3, 304}, false);
    w.c->arxise = false;
    GameObject* hand = w.scene->createObject("TutorialHand");
    w.scene->createObject("Tutorial")->addComponent<TutorialController>()->handIcon = hand;
    w.place({0, 0, 299.5f});
    w.c->OnCharacterColliderEnterTrigger(o);
    EXPECT_FALSE(w.c->isGameOver) << "no hit ends a tutorial run";
    EXPECT_FALSE(hand->activeSelf()) << "the tutorial's hand goes with the retry message";
    EXPECT_EQ(w.tally->gameOvers + w.tally->stumbles, 0);
    EXPECT_FLOAT_EQ(w.c->tutorialLastZ, 299.5f);
    EXPECT_FALSE(w.model->activeSelf()) << "the model vanishes";
    EXPECT_EQ(w.soundCount("UIError"), 0);
    w.frames(33);
    EXPECT_EQ(w.soundCount("UIError"), 1) << "half a second later";
    w.frames(60 * 3 + 20);
    EXPECT_FLOAT_EQ(w.playerPos().z, 299.5f) << "not yet";
    w.frames(10);
    EXPECT_NEAR(w.playerPos().z, 149.5f, 0.1f);
    EXPECT_NEAR(w.c->playerZ, 149.5f, 0.1f);
    EXPECT_FLOAT_EQ(w.c->tutorialLastZ, 0.f);
    EXPECT_GE(w.soundCount("PlayerFootSteps"), 1);
}

TEST(Watchdog, StuckInPlayOrFallenFiresEverySecond) {
    {
        ContactScene w;
        w.c->arxise = false; // standing still in play
        std::vector<double> fired;
        for (int f = 0; f < 60 * 9 + 5; ++f) {
            // Comparing the count before and after each frame gives the time of every firing, to
            // within one frame.
            const int before = w.tally->gameOvers;
            w.frames(1);
            if (w.tally->gameOvers > before) fired.push_back(Time::timeAsDouble());
        }
        ASSERT_GE(fired.size(), 3u);
        EXPECT_GT(fired.front(), 4.98); // the stall began with the scene
        EXPECT_LE(fired.front(), 7.1);
        for (size_t i = 1; i < fired.size(); ++i) EXPECT_NEAR(fired[i] - fired[i - 1], 1.0, 0.05);
        // The tally counts runs of the game over list, which is separate from the controller's
        // isGameOver flag.
        EXPECT_FALSE(w.c->isGameOver) << "the watchdog only fires the list";
    }
    {
        ContactScene w;
        w.setState("OnOpeningScene"); // whatever the state
        // The runner is put 20 below zero, so the fall is what fires here and not a stall in play.
        w.place({100.f, -20.f, 0.f});
        // 185 frames are 3.08 s, room for three firings one second apart and no fourth.
        w.frames(60 * 3 + 5);
        EXPECT_EQ(w.tally->gameOvers, 3);
    }
}
