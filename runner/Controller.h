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
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "platform/reflect/CallbackList.h"
#include "presentation/RunnerView.h"
#include "runner/TouchController.h"

namespace canopy {

class Animator;
class CapsuleCollider;
class CharacterMover;
class Collider;
class ColliderTrigger;
class Light;
class EffectPool;

class Controller : public Component, public RunnerView {
    CANOPY_COMPONENT(Controller)
public:
    // The speed curve: linear from `start` to `end` over `accelerationTime` seconds of running.
    struct Acceleration {
        float start = 38.f;
        float end = 65.f;
        float accelerationTime = 200.f;
    };

    enum class EffetcType { None = 0, LandingPuff = 1, PointPickup = 2, DeathPuff = 3, StumplePuff = 4, PowerupPickUp = 5, QuicScore = 6 };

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

    static inline Controller* instance = nullptr;
    static Controller* Instance() { return instance; }

    // Lane width: the distance between lane centres, for the lanes themselves (trackSpacing starts
    // at it) and for the hit analysis.
    static inline float laneWidth = 6.f;

    // The runner's capsule, the same for the mover and the trigger: standing, and rolled up low.
    struct CapsuleShape {
        float height;
        glm::vec3 center;
    };
    static inline const CapsuleShape standingCapsule{3.5f, glm::vec3(0.f, 1.75f, 0.04f)};
    static inline const CapsuleShape rolledCapsule{1.4f, glm::vec3(0.f, 0.74f, 0.04f)};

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
    float trackSpacing = laneWidth;
    float currentLevelSpeed = Acceleration{}.start;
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
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onEnable() override;
    void onDisable() override;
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

    // What the presentation services read of the runner.
    bool runnerEnabled() const override { return enabled(); }
    bool runnerJumping() const override { return isJumping; }
    bool runnerAirborne() const override { return isJumping || isFalling; }

    // The swipe detector whose swipes the input step takes; the run controller hands it over when it
    // is created.
    void setTouchController(TouchController* detector) { touchController_ = detector; }

    // ---- Contacts ----
    float hitXOffset = 0.5f;           // half factor for centres and half depths
    float hitMinOffset = 0.32f;        // edge band (fraction of a lane) and the low-body fraction
    float hitMaxOffset = 0.65f;        // high-body fraction
    float hitZOffset = 31.f;           // depth up to which an obstacle counts as short
    float obstacleCornerOffset = 18.f; // length of an obstacle's front and back zones
    float tutorialLastZ = 0.f;         // z of the runner at a tutorial crash
    bool disableStumpleOnTrackBorders = false;
    CallbackList onStumple;  // a survivable stumble outside the chase
    CallbackList onGameOver; // the run has ended

    // ---- Effects and the character ----
    std::vector<GameObject*> effetcs;        // effect templates, each with an EffetcController
    std::string playerRuntimeAnimController; // the state machine every character model gets
    Light* lights = nullptr;                 // the pulsing scene light
    float exampleInt = 0.8f;  // start of the running light tween
    float exampleInt2 = 1.f;  // its end
    float times = 0.4f;       // its duration
    static inline float arxik = 0.8f;  // dim light
    static inline float telosk = 1.f;  // bright light

    // Adds the fields and operations of contacts, effects and the character set-up to the type.
    static void registerContacts(TypeBuilder<Controller>& t);

    void OnCharacterColliderEnterTrigger(Collider* collider);
    void OnCharacterColliderExit(Collider* collider);
    Hit analizeHit(Collider* collider) const;
    void DoStumble(GameObject* obstacle, StumbleLocation location);
    void doGameOver(GameObject* crashedObstacle);
    void checkoff();
    void doAnEffect(EffetcType effetc);
    void doAnCameraEffect();
    void setCharacter(GameObject* cloneCharacter);
    // How many times the character model has been replaced: what hangs on the old one (the
    // vacuum) is freed at the end of the frame it happens in.
    unsigned modelChanges() const { return modelChanges_; }
    // Back to running at the end of a stumble's stagger, unless the run is over or the runner is busy
    // in the air or rolling.
    void endStumble();
    void tweenOnUpdateCallBack(float newValue);
    void rescale();
    // The effect copies made at creation, a few per template.
    EffectPool* effectPool() const { return effectPool_; }

    // The runner's fields of the trace frame line (Controller_trace.cpp).
    static void traceFields(nlohmann::ordered_json& frame);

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
    void setUpEffects();
    void applySelectedCharacter();
    void obstacleRules(Collider* collider, GameObject* obstacle);
    void tutorialCrash();
    Task tutorialRestart();
    Task reactivateLater(GameObject* obstacle);
    void startLightTween(float from, float to, float duration, int ease);
    void playRunner(const char* state);
    void setCapsule(const CapsuleShape& shape);
    unsigned modelChanges_ = 0;
    void settleOnGround();
    static void playSound(const char* id);
    static void stopSound(const char* id);

    TouchController* touchController_ = nullptr;
    TaskHandle rollEnd_;   // the pending roll end
    TaskHandle laneTween_; // the lane tween a new request stops
    std::array<LaneTween, 4> laneTweens_{};
    unsigned laneTweenSerial_ = 0;
    // While the component is off (the pause screen, the menus) the run stands still: the time it was
    // off is taken out of the speed curve when it comes back, and a countdown step that falls due
    // meanwhile waits for it.
    float offSince_ = -1.f;
    void (Controller::*countdownHeld_)() = nullptr;
    int stepsSinceFrame_ = 0;   // physics steps since the last speed update
    float undecidedTime_ = 0.f; // frames without a step, not yet counted as running or stall

    EffectPool* effectPool_ = nullptr;
    const char* hitResult_ = "none"; // what the obstacle contact being handled led to, for the trace
};

} // namespace canopy
