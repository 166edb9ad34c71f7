#include "presentation/CameraController.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/base/Random.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterMover.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "platform/tween/ShortTween.h"
#include "presentation/RunnerView.h"

namespace canopy {

CANOPY_REGISTER(CameraController, Component) {
    t.field("cameraTransform", &CameraController::cameraTransform);
    t.field("distance", &CameraController::distance);
    t.field("height", &CameraController::height);
    t.field("rotationX", &CameraController::rotationX);
    t.field("heightSmoothLag", &CameraController::heightSmoothLag);
    t.field("speedWidening", &CameraController::speedWidening);
    t.field("airborneTopLine", &CameraController::airborneTopLine);
    t.field("airborneTopLineLandscape", &CameraController::airborneTopLineLandscape);
    t.field("airborneGravity", &CameraController::airborneGravity);
    t.field("shakeJolt", &CameraController::shakeJolt);
    t.op("Cut", &CameraController::Cut);
    t.op("doCut", &CameraController::doCut);
    t.op("Reset", &CameraController::Reset);
    t.op("Shake", &CameraController::Shake);
    t.op("Shake", &CameraController::ShakeIntensity);
    t.op("duckCamera", &CameraController::duckCamera);
}

CANOPY_REGISTER(CameraAutoForward, Component) {}

void CameraController::start() {
    if (!cameraTransform) {
        if (Camera* main = Camera::main()) cameraTransform = main->gameObject();
    }
    if (!cameraTransform) {
        Log::write("Please assign a camera to the ThirdPersonCamera script.");
        setEnabled(false);
        return;
    }
    _target = gameObject()->scene()->find("Player");
    controller = _target ? _target->getComponent<CharacterMover>() : nullptr;
    if (controller) {
        centerOffset = controller->bounds().center() - _target->transform().position();
        topOverCentre_ = controller->bounds().max.y - controller->bounds().center().y;
    }
    defDistance = distance;
    deftHeight = height;
    deftrotationX = rotationX;
    Cut();
}

void CameraController::Apply() {
    if (!_target || !controller || !cameraTransform) return;
    const glm::vec3 c = _target->transform().position() + centerOffset;
    Transform& cam = cameraTransform->transform();
    const float currentHeight = cam.position().y;
    const bool airborne = playerController && playerController->runnerAirborne();
    const float framing = framingFactor();
    if (!airborne) groundCentreY_ = c.y;
    targetHeight = airborne ? airborneHeight(currentHeight, c) : c.y + height * framing;
    const float lag = cutPending_ ? 0.001f : heightSmoothLag;
    cutPending_ = false;
    const float y = smoothDamp(currentHeight, targetHeight, heightVelocity, lag, Time::deltaTime());
    cam.setPosition(glm::vec3(c.x + shake.x, y, c.z - distance * framing + shake.z));
    cam.setRotation(glm::angleAxis(glm::radians(rotationX), glm::vec3(1.f, 0.f, 0.f)));
    followSpeed(c);
    showShake();
}

// In the air the camera holds its height while the runner's top is seen below the top line. A climb
// that would take it above lifts the held height to what the flight's highest point needs, from
// take-off on; on the way down the camera comes back towards the height it keeps over the ground the
// runner left, as fast as the top line allows where the runner will be one smoothing time ahead, so
// that it lands in the frame. Both go through the same smoothing, and a flight that never reaches
// the line leaves the camera where it was.
float CameraController::airborneHeight(float currentHeight, const glm::vec3& centre) const {
    const float vy = controller ? controller->velocity().y : 0.f;
    const float g = std::max(airborneGravity, 1e-3f);
    if (vy > 0.f) {
        const float highest = centre.y + vy * vy / (2.f * g);
        return std::max(currentHeight, heightSeeingOnTopLine(highest + topOverCentre_));
    }
    const float ahead = heightSmoothLag;
    const float then = centre.y + vy * ahead - 0.5f * g * ahead * ahead;
    const float onGround = groundCentreY_ + height * framingFactor();
    return std::min(currentHeight, std::max(onGround, heightSeeingOnTopLine(then + topOverCentre_)));
}

float CameraController::heightSeeingOnTopLine(float y) const {
    const Camera* camera = cameraTransform->getComponent<Camera>();
    const float fov = camera ? camera->fieldOfView + camera->fieldOfViewBoost : 60.f;
    const float halfTan = std::tan(glm::radians(std::clamp(fov, 1.f, 179.f)) * 0.5f);
    const bool landscape = Input::screenWidth() > Input::screenHeight();
    const float share = landscape ? airborneTopLineLandscape : airborneTopLine;
    // The line's angle above the view's axis, and so below (or above) the horizontal.
    const float line = std::atan(std::clamp(1.f - 2.f * share, -1.f, 1.f) * halfTan);
    return y - distance * framingFactor() * std::tan(line - glm::radians(rotationX));
}

void CameraController::followSpeed(const glm::vec3& centre) {
    const float dt = Time::deltaTime();
    if (dt > 0.f) {
        const float v = haveLastZ_ ? (centre.z - lastZ_) / dt : 0.f;
        // A new run, a teleport or the world moved back to the origin is not speed.
        if (haveLastZ_ && v >= 0.f && v < 200.f) speed_ += (v - speed_) * std::min(1.f, dt / 0.6f);
    }
    lastZ_ = centre.z;
    haveLastZ_ = true;
    Camera* camera = cameraTransform->getComponent<Camera>();
    if (!camera) return;
    const float span = std::max(wideningAtSpeed - wideningFromSpeed, 1e-3f);
    camera->fieldOfViewBoost = speedWidening * std::clamp((speed_ - wideningFromSpeed) / span, 0.f, 1.f);
}

// The timed shake's offset wanders smoothly, which reads as a drift, not a jolt; the drawn view adds
// a quick sideways swing that dies away with it.
void CameraController::showShake() {
    Camera* camera = cameraTransform->getComponent<Camera>();
    if (!camera) return;
    const double age = shakeStarted_ < 0.0 ? 1e9 : Time::timeAsDouble() - shakeStarted_;
    const float left = 1.f - float(age / 0.3);
    if (left <= 0.f) {
        camera->viewOffset = glm::vec3(0.f);
        return;
    }
    const float swing = std::sin(float(age) * shakeJoltHz * 6.2831853f);
    camera->viewOffset = glm::vec3(shakeJolt * left * swing, 0.f, 0.f);
}

float CameraController::framingFactor() const {
    const Camera* camera = cameraTransform ? cameraTransform->getComponent<Camera>() : nullptr;
    if (!camera || Input::screenHeight() < 1) return 1.f;
    const float aspect = float(Input::screenWidth()) / float(Input::screenHeight());
    return landscapeFraming(aspect, camera->fieldOfView, distance, height, rotationX);
}

void CameraController::Cut() { cutPending_ = true; }

void CameraController::Reset() {
    distance = defDistance;
    height = deftHeight;
    rotationX = deftrotationX;
}

namespace {
Task shakeTask(CameraController* self) {
    // Timed stumble shake: a random walk that shrinks to zero over 0.3 s. Only x and z are used.
    co_await ShortTween::Play(0.3f, [self](float p) {
        self->diff += Random::insideUnitSphere();
        // The factor 1 - p fades the shake out and reaches 0 at p = 1. Halfway through, with a
        // frame of 0.02 s, the walk is scaled by 0.5 * 100 * 0.02 = 1.
        self->shake = self->diff * (1.f - p) * 100.f * Time::deltaTime();
    });
}
} // namespace

void CameraController::Shake() {
    diff = glm::vec3(0.f);
    shakeStarted_ = Time::timeAsDouble();
    startTask(shakeTask(this));
}

void CameraController::ShakeIntensity(float intensity) {
    shake = Random::insideUnitSphere() * intensity * Time::deltaTime();
}

// Any state other than `duckStart` returns to the height saved in `start`, which therefore has to
// run first.
void CameraController::duckCamera(DuckState state) { height = state == DuckState::duckStart ? 8.f : deftHeight; }

} // namespace canopy
