#include "presentation/CameraController.h"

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
#include "presentation/RunControl.h"
#include "presentation/RunnerView.h"

namespace canopy {

CANOPY_REGISTER(CameraController, Component) {
    t.field("cameraTransform", &CameraController::cameraTransform);
    t.field("distance", &CameraController::distance);
    t.field("height", &CameraController::height);
    t.field("rotationX", &CameraController::rotationX);
    t.field("heightSmoothLag", &CameraController::heightSmoothLag);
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
    playerController = RunControl::current() ? RunControl::current()->runnerView() : nullptr;
    controller = _target ? _target->getComponent<CharacterMover>() : nullptr;
    if (controller) centerOffset = controller->bounds().center() - _target->transform().position();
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
    targetHeight = airborne ? currentHeight : c.y + height * framing;
    const float lag = cutPending_ ? 0.001f : heightSmoothLag;
    cutPending_ = false;
    const float y = smoothDamp(currentHeight, targetHeight, heightVelocity, lag, Time::deltaTime());
    cam.setPosition(glm::vec3(c.x + shake.x, y, c.z - distance * framing + shake.z));
    cam.setRotation(glm::angleAxis(glm::radians(rotationX), glm::vec3(1.f, 0.f, 0.f)));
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
        self->shake = self->diff * (1.f - p) * 100.f * Time::deltaTime();
    });
}
} // namespace

void CameraController::Shake() {
    diff = glm::vec3(0.f);
    startTask(shakeTask(this));
}

void CameraController::ShakeIntensity(float intensity) {
    shake = Random::insideUnitSphere() * intensity * Time::deltaTime();
}

void CameraController::duckCamera(DuckState state) { height = state == DuckState::duckStart ? 8.f : deftHeight; }

} // namespace canopy
