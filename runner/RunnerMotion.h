#pragma once
// The runner's motion: the forward run and its speed curve (a stall is taken out of the curve),
// gravity, jumping (with a short late-jump window after running off an edge), rolling, landing, and
// the villains that follow the runner, with their animations while the chase is on.
//
// Movement happens in the physics step through the character mover of "Player"; the forward position
// is read back from the mover after every move, so a blocked runner does not run ahead of itself.
// Sideways the runner follows `playerX`, which the lane change (RunnerLanes) drives.
//
// Part of the runner component (`Controller`), which hands over the peers at creation.
#include <string>

#include <glm/vec3.hpp>

#include "platform/time/Task.h"
#include "world/RunnerTuning.h"

namespace canopy {

class Animator;
class CapsuleCollider;
class CharacterMover;
class ColliderTrigger;
class Component;
class GameObject;
class RunControl;

// What the runner reaches of the layers above it: handed over by the run controller when it is
// created, taken back when it goes. Without it the steps that need it are skipped.
struct RunnerServices {
    RunControl* run = nullptr;
    bool inGamePlay() const;
};

// What the runner's parts ask of, and tell, the runner as a whole; the runner component answers. It
// keeps each part from reaching the ones that build on it.
class RunnerEvents {
public:
    virtual ~RunnerEvents() = default;
    // The villains chase the runner (a second stumble ends the run).
    virtual bool chased() const = 0;
    // The runner came down on the ground from a jump or a fall.
    virtual void landed() = 0;
    // A new character model brought this trigger relay (none: the runner senses nothing).
    virtual void triggerReplaced(ColliderTrigger* trigger) = 0;
};

class RunnerMotion {
public:
    // The speed curve: linear from `start` to `end` over `accelerationTime` seconds of running.
    struct Acceleration {
        float start = RunnerTuning::startSpeed;
        float end = RunnerTuning::topSpeed;
        float accelerationTime = RunnerTuning::accelerationTime;
    };

    // The runner's capsule, the same for the mover and the trigger: standing, and rolled up low.
    struct CapsuleShape {
        float height;
        glm::vec3 center;
    };
    static inline const CapsuleShape standingCapsule{
        RunnerTuning::standingHeight, glm::vec3(0.f, RunnerTuning::standingCentreY, RunnerTuning::capsuleCentreZ)};
    static inline const CapsuleShape rolledCapsule{
        RunnerTuning::rolledHeight, glm::vec3(0.f, RunnerTuning::rolledCentreY, RunnerTuning::capsuleCentreZ)};

    RunnerMotion(Component& host, RunnerEvents& events, const RunnerServices& services);

    GameObject* player = nullptr;
    CharacterMover* characterController = nullptr;
    CapsuleCollider* characterCollider = nullptr;
    Animator* playerAnimator = nullptr;
    GameObject* villainGorup = nullptr;
    Animator* villain1Animator = nullptr;
    Animator* villain2Animator = nullptr;

    bool arxise = true; // forward running on
    bool isGameOver = false;
    bool isJumping = false;
    bool isFalling = false;
    bool isRolling = false;
    float verticalSpeed = 0.f;
    float verticalSpeed_jumpTolerance = -30.f;
    float verticalFallSpeedLimit = -1.f;
    float gravity = RunnerTuning::gravity;
    float jumpHeight = RunnerTuning::jumpHeight;
    float currentLevelSpeed = RunnerTuning::startSpeed;
    Acceleration speed; // fixed by construction, not a scene setting
    float playerX = 0.f; // target x, driven by the lane change
    float playerZ = 0.f;
    float startTime = 0.f;
    float timeEplased = 0.f; // stall time not yet taken out of the speed curve
    float playerZCheck = 0.f;
    bool playerIsRunning = false;

    // Finds "Player" and the model "playerController" with their components; logs what is missing.
    void findRunner();
    // The runner back at the start of the course (the runner component's Reset also puts the lanes,
    // the countdown and the character back).
    void resetMotion();
    void UpdateAcceleration();
    float Accelerate(float t) const;
    float NormalizedGameSpeed() const;
    float JumpLength() const;
    float CalculateJumpVerticalSpeed(float jumpHeight) const;
    bool getTransitionFromHeight() const;
    void UpdateFunction();
    void doJump();
    void doRoll();
    void EndRoll();
    void playVillainAnimation(std::string animName);
    void playRunner(const char* state);
    // The mover learns whether it stands only from a move: a still move that only asks.
    void settleOnGround();
    // The villains wait hidden until the first stumble. Shown and hidden again at once, they run their
    // creation steps now (the animators read their controllers and clips, the meshes are set up)
    // rather than in the middle of a run.
    void readyVillains();

    // One physics step ran (the speed update tells frames with a step from frames without).
    void countStep() { ++stepsSinceFrame_; }
    // While the runner is off (the pause screen, the menus) the run stands still: the time it was off
    // is taken out of the speed curve when it comes back.
    void pauseClock();
    void resumeClock();
    void shiftOrigin(float dz) { playerZ += dz, playerZCheck += dz; }
    // Physics steps in a row in which the runner, running forward, was held back: it moved less than
    // a tenth of the way it was asked to go. 0 after any step it ran freely or did not run at all.
    int blockedSteps() const { return blockedSteps_; }

    // The run controller handed over to the runner (null before and after).
    RunControl* runControl() const { return services_.run; }
    // The runner's sounds, through the run's sound player (none: silence).
    void playSound(const char* id) const;
    void stopSound(const char* id) const;

private:
    float ApplyZMovement(float dt);
    float ApplyXMovement() const;
    float ApplyYMovement(float dt);
    void villainFollow(float dt);
    Task rollDisabler();
    void setCapsule(const CapsuleShape& shape);

    Component& host_;
    RunnerEvents& events_;
    const RunnerServices& services_;
    TaskHandle rollEnd_; // the pending roll end
    float offSince_ = -1.f;
    int stepsSinceFrame_ = 0;   // physics steps since the last speed update
    int blockedSteps_ = 0;
    float undecidedTime_ = 0.f; // frames without a step, not yet counted as running or stall
};

} // namespace canopy
