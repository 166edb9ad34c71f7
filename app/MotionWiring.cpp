#include "app/MotionWiring.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/FrameInterpolation.h"
#include "presentation/CameraController.h"
#include "presentation/GroundShadow.h"
#include "runner/Controller.h"

namespace canopy::app {

namespace {
void visit(GameObject* o, GameObject* player) {
    FrameInterpolation& fi = FrameInterpolation::get();
    if (auto* body = o->getComponent<Rigidbody>(); body && body->interpolation != Rigidbody::Interpolation::None)
        fi.track(o);
    if (auto* shadow = o->getComponent<GroundShadow>(); shadow && shadow->target) fi.track(o, shadow->target);
    // The villains are moved behind the runner in its physics steps.
    if (auto* runner = o->getComponent<Controller>(); runner && runner->villainGorup) fi.track(runner->villainGorup);
    if (auto* cam = o->getComponent<CameraController>(); cam && player) {
        GameObject* camera = cam->cameraTransform ? cam->cameraTransform : o->scene()->find("Main Camera");
        if (camera) fi.track(camera, player);
    }
    for (GameObject* c : o->children()) visit(c, player);
}
} // namespace

void wireSmoothMotion(Scene& scene) {
    GameObject* player = scene.find("Player");
    if (player) FrameInterpolation::get().track(player);
    for (GameObject* r : scene.roots()) visit(r, player);
}

void installSmoothMotion() {
    FrameInterpolation::get().install(); // it also carries the origin's shifts to the particles
    // Smoothing is what a drawn frame shows and nothing else: a run that draws none tracks nothing.
    if (Engine::get().drawsFrames()) FrameInterpolation::get().setSceneWiring([](Scene& s) { wireSmoothMotion(s); });
}

} // namespace canopy::app
