#pragma once
// What the runner does when its trigger capsule touches something: pick-ups, the low-roof zone, and an
// obstacle hit, classified by the contact rules (ContactRules.h) and applied here: the shield, the
// push back into a lane, the stumble and game-over sequences, the tutorial crash that puts the runner
// back 150 units, and the once-a-second watchdog. Every classified obstacle contact is traced as a
// "hit" event with what it led to.
//
// A runner held against the front of an obstacle it touches (it clipped a corner and is wedged there,
// say, with no way past) meets it again every half second: the trigger reports a contact only
// once, and the rules would otherwise never hear that the runner has not got past.
//
// Part of the runner component (`Controller`), which hands over the peers at creation.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/reflect/CallbackList.h"
#include "platform/time/Task.h"
#include "runner/ContactRules.h"

namespace canopy {

class Collider;
class ColliderTrigger;
class Component;
class GameObject;
class RunnerEffects;
class RunnerLanes;
class RunnerMotion;
struct RunnerServices;

class RunnerContacts : public HitBands {
public:
    using HitLocation = canopy::HitLocation;
    using StumbleLocation = canopy::StumbleLocation;
    using Hit = canopy::Hit;

    // `resetRun` puts the whole runner back at the start (the tutorial's retry uses it).
    RunnerContacts(Component& host, RunnerMotion& motion, RunnerLanes& lanes, RunnerEffects& effects,
                   const RunnerServices& services, std::function<void()> resetRun);

    ColliderTrigger* characterColliderTrigger = nullptr;
    float tutorialLastZ = 0.f; // z of the runner at a tutorial crash
    bool disableStumpleOnTrackBorders = false;
    CallbackList onStumple;  // a survivable stumble outside the chase
    CallbackList onGameOver; // the run has ended

    // Listens on the model's trigger relay (none: the runner senses nothing), between `listen` and
    // `stopListening`. The relay's handlers hold only a weak share of `listening_`, so a runner gone
    // while its relay lives on (scene teardown frees one root at a time) is never reached.
    void subscribeTrigger(ColliderTrigger* trigger);
    void listen() { *listening_ = true; }
    void stopListening() { *listening_ = false; }

    void OnCharacterColliderEnterTrigger(Collider* collider);
    void OnCharacterColliderExit(Collider* collider);
    Hit analizeHit(Collider* collider) const;
    void DoStumble(GameObject* obstacle, StumbleLocation location);
    void doGameOver(GameObject* crashedObstacle);
    void checkoff();
    // After every physics step of the runner: the contact again with an obstacle ahead that holds the
    // runner back (RunnerMotion::blockedSteps) for another kPinnedSteps.
    void checkPinned();
    static constexpr int kPinnedSteps = 25;
    // Back to running at the end of a stumble's stagger, unless the run is over or the runner is busy
    // in the air or rolling.
    void endStumble();

private:
    void obstacleRules(Collider* collider, GameObject* obstacle);
    void tutorialCrash();
    Task tutorialRestart();
    Task reactivateLater(GameObject* obstacle);

    void noteTouching(Collider* collider, bool touching);

    std::shared_ptr<bool> listening_ = std::make_shared<bool>(false);
    std::array<Collider*, 8> touching_{}; // the obstacles the trigger capsule is in contact with
    Component& host_;
    RunnerMotion& motion_;
    RunnerLanes& lanes_;
    RunnerEffects& effects_;
    const RunnerServices& services_;
    std::function<void()> resetRun_;
    const char* hitResult_ = "none"; // what the obstacle contact being handled led to, for the trace
};

} // namespace canopy
