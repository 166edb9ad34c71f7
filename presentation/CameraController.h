#pragma once
// Keeps the game camera behind the runner: level with its lane at once, a fixed distance behind,
// a smoothed height that holds still while the runner is in the air, a fixed pitch, and a shake offset
// for stumbles.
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

private:
    bool cutPending_ = false;
};

// Pushes its own object forward at a constant rate every physics step.
class CameraAutoForward : public Component {
    CANOPY_COMPONENT(CameraAutoForward)
public:
    void fixedUpdate() override { transform().localPosition += glm::vec3(0.f, 0.f, 0.03f); }
};

} // namespace canopy
