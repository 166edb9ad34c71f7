#pragma once
// Keeps the game camera behind the runner: level with its lane at once, a fixed distance behind,
// a smoothed height that holds still while the runner is in the air, a fixed pitch, and a shake offset
// for stumbles.
//
// Three touches of feel on top, each in a function of its own: the field of view widens a little with
// the runner's speed (followSpeed); a flight that would take the runner up into the top of the view
// (a jump in a wide window, a jump off a ramp) lets the held height rise, with the same smoothing, to
// keep the runner in the frame and clear of the interface's top (airborneHeight); and a stumble's
// shake shows as a quick sideways jolt of the drawn view (showShake). The widening and the jolt change
// only what is drawn (Camera::fieldOfViewBoost, Camera::viewOffset), never the camera's placement.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace canopy {

class CharacterMover;
class RunnerView;

enum class DuckState { duckStart = 0, duckOver = 1 };

// Framing by the window's shape. In a window wider than tall a camera at the portrait distance sees
// far more than the track across, and the three lanes shrink to a strip down the middle. This gives
// the factor (at most 1) by which the camera's distance and height behind the runner are brought in
// so that the lanes (kFramedLanesWidth across) fill kFramedLanesShare of the width at the runner's
// depth; portrait windows, where they fill more already, keep 1.
inline constexpr float kFramedLanesWidth = 18.f; // three lanes of 6
inline constexpr float kFramedLanesShare = 0.55f;
float landscapeFraming(float aspect, float verticalFovDegrees, float distance, float height, float pitchDegrees);

class CameraController : public Component {
    CANOPY_COMPONENT(CameraController)
public:
    GameObject* cameraTransform = nullptr;
    GameObject* _target = nullptr;
    float distance = 5.f;
    float height = 2.f;
    float rotationX = 0.f;
    float defDistance = 5.f, deftHeight = 2.f, deftrotationX = 0.f;
    float heightSmoothLag = 0.3f;
    glm::vec3 centerOffset{0.f};
    float heightVelocity = 0.f;
    CharacterMover* controller = nullptr;
    const RunnerView* playerController = nullptr; // the runner
    float targetHeight = 100000.f;
    glm::vec3 shake{0.f};
    glm::vec3 diff{0.f};
    // Degrees added to the field of view at top speed, and the speeds the widening runs between.
    float speedWidening = 4.f;
    float wideningFromSpeed = 38.f, wideningAtSpeed = 65.f;
    // In the air the camera holds its height, unless the top of the runner would rise above this
    // share of the view's height from its top, clear of the interface across the top (whose banners
    // end at about a sixth of a portrait window's height and at three tenths of a landscape one's):
    // then the held height rises, through the same smoothing, as far as the flight's highest point
    // needs. That point is worked out at take-off from the runner's upward speed and its gravity, so
    // the smoothing has the whole climb to catch up.
    float airborneTopLine = 0.3f, airborneTopLineLandscape = 0.4f;
    float airborneGravity = 100.f; // the runner's
    // The sideways jolt of a stumble's shake at its start, in units, and how fast it swings.
    float shakeJolt = 0.55f, shakeJoltHz = 13.f;

    // The runner, handed over by the run controller when it is created.
    void connect(const RunnerView* runner) { playerController = runner; }
    void start() override;
    void update() override { Apply(); }

    void Apply();
    void Cut();
    void doCut() { Cut(); }
    void Reset();
    void Shake();
    void ShakeIntensity(float intensity);
    void duckCamera(DuckState state);
    glm::vec3 GetCenterOffset() const { return centerOffset; }
    // landscapeFraming for this camera and window (1 in portrait).
    float framingFactor() const;

    // The smoothed forward speed of the target, as the widening reads it.
    float followedSpeed() const { return speed_; }

private:
    float airborneHeight(float currentHeight, const glm::vec3& centre) const;
    // The camera height at which a point at the runner's depth, `y` high, is seen on the line
    // airborneTopLine from the top of the view.
    float heightSeeingOnTopLine(float y) const;
    void followSpeed(const glm::vec3& centre);
    void showShake();

    bool cutPending_ = false;
    float groundCentreY_ = 0.f;   // the centre's height when the runner last stood on something
    float topOverCentre_ = 1.75f; // the runner's top, above its centre
    float speed_ = 0.f;
    float lastZ_ = 0.f;
    bool haveLastZ_ = false;
    double shakeStarted_ = -1.0;
};

// Pushes its own object forward at a constant rate every physics step.
class CameraAutoForward : public Component {
    CANOPY_COMPONENT(CameraAutoForward)
public:
    void fixedUpdate() override { transform().localPosition += glm::vec3(0.f, 0.f, 0.03f); }
};

} // namespace canopy
