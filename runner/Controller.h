#pragma once
// The runner: the player's character running forward along the track in one of three lanes.
//
// One component, one instance, on the central scene object next to the run controller. It owns
//  - the forward run and its speed curve (a stall is taken out of the curve),
//  - gravity, jumping (with a short late-jump window after running off an edge), rolling, landing,
//  - the lane change: a lane request starts a short tween from wherever the runner stands between
//    lanes, easing x and turning the body towards the side it moves to,
//  - the per-frame input step that turns swipes and keys into those actions,
//  - the villains that follow the runner, and their animations while the chase is on.
// Movement happens in the physics step through the character mover of "Player"; the forward
// position is read back from the mover after every move, so a blocked runner does not run ahead of
// itself. Per frame: the speed update, then the input step. Contact handling, effects and the
// character set-up are hosted here too and live in their own source files.
//
// Found at creation: "Player" (with its CharacterMover), "playerController" (capsule trigger, animator,
// ColliderTrigger) and "EffetcsRoot". A missing one is logged and the steps that need it do nothing.
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "runner/TouchController.h"

namespace canopy {

class Animator;
class CapsuleCollider;
class CharacterMover;
class Collider;
class ColliderTrigger;

class Controller : public Component {
    CANOPY_COMPONENT(Controller)
public:
    // The speed curve: linear from `start` to `end` over `accelerationTime` seconds of running.
    struct Acceleration {
        float start = 38.f;
        float end = 65.f;
        float accelerationTime = 200.f;
    };

    enum class EffetcType { None = 0, LandingPuff = 1, PointPickup = 2, DeathPuff = 3, StumplePuff = 4, PowerupPickUp = 5, QuicScore = 6 };

    static inline Controller* instance = nullptr;
    static Controller* Instance() { return instance; }

    // Lane width used by the hit analysis.
    static inline float laneWidth = 6.f;

    // ---- Movement ----
    GameObject* player = nullptr;
    CharacterMover* characterController = nullptr;
    CapsuleCollider* characterCollider = nullptr;
    ColliderTrigger* characterColliderTrigger = nullptr;
    Animator* playerAnimator = nullptr;
    GameObject* villainGorup = nullptr;
    Animator* villain1Animator = nullptr;
    Animator* villain2Animator = nullptr;
    GameObject* effetcsRoot = nullptr;

    bool arxise = true; // forward running on
    bool isGameOver = false;
    bool isJumping = false;
    bool isFalling = false;
    bool isRolling = false;
    float verticalSpeed = 0.f;
    float verticalSpeed_jumpTolerance = -30.f;
    float verticalFallSpeedLimit = -1.f;
    float gravity = 100.f;
    float jumpHeight = 10.f;
    float trackSpacing = 6.f;
    float currentLevelSpeed = 38.f;
    Acceleration speed; // fixed by construction, not a scene setting
    float playerX = 0.f; // target x, driven by the lane tween
    float playerZ = 0.f;
    float startTime = 0.f;
    float timeEplased = 0.f; // stall time not yet taken out of the speed curve
    float playerZCheck = 0.f;
    bool playerIsRunning = false;

    // ---- Lanes ----
    int trackIndex = 0;        // lane the runner belongs to: -1, 0, 1
    int trackIndexTarget = 0;  // lane the current lane change aims at
    float trackIndexPosition = 0.f; // continuous lane position, moves with the lane tween
    int trackMovement = 0;     // non-zero only while a lane change is being set up
    int trackMovementNext = 0;
    int trackMovementLast = 0; // last move started; the hit analysis reads it
    float characterRotation = 0.f; // yaw of "Player", degrees
    float characterAngle = 45.f;   // peak yaw during a lane change
    float laneChangeTime = 0.29f;  // seconds for one full lane
    bool changeLaneTrig = false;   // kept for scene files; the lane logic does not read it

    // The start of a run: the cage door and the countdown that releases the forward run.
    GameObject* tex = nullptr;        // the countdown label
    int timee = 0;                    // seconds left in the countdown
    GameObject* cageopener = nullptr; // the cage door

    void awake() override;
    void update() override;
    void fixedUpdate() override;
    void onDestroy() override;
    void onOriginShift(const glm::vec3& d) override { playerZ += d.z, playerZCheck += d.z; }

    void Reset();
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
    float GetTrackX(int trackIndex) const;
    void playVillainAnimation(std::string animName);

    void UpdateControls();
    void HandleSwipe(TouchController::SwipeDirection swipeDir);
    void doChangeLane(int movement, float duration);
    void ForceChangeTrack(int movement, float duration);
    static float Bell(float x);

    // ---- Contacts, effects, character ----
    void OnCharacterColliderEnterTrigger(Collider* collider);
    void OnCharacterColliderExit(Collider* collider);
    void checkoff();
    void doAnEffect(EffetcType effetc);
    void setCharacter(GameObject* cloneCharacter);

    void cageopen();
    void xronome();
    void scaleup1();
    void scaledown1();
    void doPlayerRun();

private:
    // One running lane tween: the values it eases from and to. Forced lane changes may overlap a
    // running tween, so a few are kept, made once with the component.
    struct LaneTween {
        Controller* owner = nullptr;
        TaskHandle handle;
        unsigned serial = 0;
        float fromPosition = 0.f, toLane = 0.f;
        float fromX = 0.f, toX = 0.f;
        float fromRotation = 0.f, dir = 1.f;
        void step(float t);
    };

    float ApplyZMovement(float dt);
    float ApplyXMovement() const;
    float ApplyYMovement(float dt);
    void villainFollow(float dt);
    Task rollDisabler();
    Task swingCageShut();
    void pulse(float to, const char* next);
    void ChangeLane(int move, float duration);
    LaneTween& freeLaneTween();
    void subscribeTrigger(ColliderTrigger* trigger);
    void playRunner(const char* state);
    static void playSound(const char* id);
    static void stopSound(const char* id);

    TaskHandle rollEnd_;   // the pending roll end
    TaskHandle laneTween_; // the lane tween a new request stops
    std::array<LaneTween, 4> laneTweens_{};
    unsigned laneTweenSerial_ = 0;
    int stepsSinceFrame_ = 0;   // physics steps since the last speed update
    float undecidedTime_ = 0.f; // frames without a step, not yet counted as running or stall
};

} // namespace canopy
