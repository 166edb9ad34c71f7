/*
 * Puts short-lived effects on screen, pulses a light and swaps the runner's model. `setUpEffects`
 * has to come first: it finds the camera, fills the pool and starts the light; before it, the
 * camera effect returns at once and other spawns make fresh copies. A spawn picks its template by
 * `ID`, gets a copy from `spawnCopy` and hangs it under the effects root or the camera.
 * `startLightTween` stores the ends of each tween, and `rescale` reads them to choose the next
 * leg. `setCharacter` hands the new animator, capsule and trigger to the runner's other parts.
 */
#include "runner/RunnerEffects.h"

#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/base/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/tween/Tweener.h"
#include "presentation/AudioController.h"
#include "presentation/EffectPool.h"
#include "presentation/EffetcController.h"
#include "presentation/RunControl.h"
#include "runner/ColliderTrigger.h"
#include "runner/RunnerMotion.h"
#include "world/RunnerTuning.h"

namespace canopy {

namespace {

// Equal to what doAnEffect lets gather under the effects root: with 5 children there,
// `childCount() > 4` turns the next one away. Raising that limit alone can use up the pool and
// cause fresh copies in mid-run.
constexpr int kCopiesPerEffect = 5;

// These strings are compared with the templates' `ID` as they stand, so respelling one here alone
// means its template is no longer found. None has no string, and doAnEffect then does nothing.
const char* effectId(RunnerEffects::EffetcType e) {
    using E = RunnerEffects::EffetcType;
    switch (e) {
    case E::LandingPuff: return "puff";
    case E::PointPickup: return "point";
    case E::DeathPuff: return "death";
    case E::StumplePuff: return "stumple";
    case E::PowerupPickUp: return "powerup";
    case E::QuicScore: return "quickscore";
    default: return nullptr;
    }
}

// The landing puff gets a fixed height of 1 whatever the runner's own height; the others are moved
// relative to the runner. With the runner at y 0, z 100, a quick score appears at y 4, z 115.
void applyOffset(RunnerEffects::EffetcType e, glm::vec3& p) {
    using E = RunnerEffects::EffetcType;
    switch (e) {
    case E::LandingPuff: p.y = 1.f; break;
    case E::DeathPuff: p += glm::vec3(0.f, 3.f, 3.f); break;
    case E::QuicScore: p += glm::vec3(0.f, 4.f, 15.f); break;
    default: p.y += 3.f; break;
    }
}

// The last template in the list with that identity.
GameObject* lastTemplate(const std::vector<GameObject*>& templates, std::string_view id) {
    GameObject* chosen = nullptr;
    for (GameObject* t : templates) {
        // Empty entries in the list and templates without the component are passed over.
        const auto* ec = t ? t->getComponent<EffetcController>() : nullptr;
        if (ec && ec->ID == id) chosen = t;
    }
    return chosen;
}

void traceEffect(const std::string& id) {
    if (Trace::enabled()) Trace::emit({{"event", "effect"}, {"id", id}});
}

// A parked copy brought to life at `pos` (its enable step attaches it where its ID says), or a fresh
// copy when the pool has none left.
GameObject* spawnCopy(EffectPool* pool, GameObject* tmpl, const glm::vec3& pos) {
    // The copy is placed before it is detached from where it was parked, so it is already at `pos`
    // when it comes to life.
    if (GameObject* c = pool ? pool->take(tmpl) : nullptr) {
        c->transform().setPosition(pos);
        c->transform().setRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
        c->setParent(nullptr, true);
        return c;
    }
    return instantiate(*tmpl, pos, glm::quat(1.f, 0.f, 0.f, 0.f));
}

} // namespace

RunnerEffects::RunnerEffects(Component& host, RunnerMotion& motion, RunnerEvents& events, const RunnerServices& services)
    : host_(host), motion_(motion), events_(events), services_(services) {}

void RunnerEffects::setUpEffects() {
    camera_ = host_.gameObject()->scene()->find("Main Camera");
    if (!effetcs.empty()) {
        GameObject* root = host_.gameObject()->scene()->createObject("EffetcsPool");
        // Switched off before the pool is filled, so that nothing parked under it runs or shows.
        root->setActive(false);
        effectPool_ = root->addComponent<EffectPool>();
        effectPool_->fill(effetcs, kCopiesPerEffect);
    }
    // The opening leg brightens from 0.8 to 1 in 0.4 s with the default values; the later legs
    // come from `rescale`.
    startLightTween(exampleInt, exampleInt2, times, int(Ease::QuadOut));
}

void RunnerEffects::doAnEffect(EffetcType effetc) {
    const bool quick = effetc == EffetcType::QuicScore;
    // An effect over the limit is dropped, not queued for later.
    if (!quick && effetcsRoot && effetcsRoot->childCount() > 4) return;
    const char* id = effectId(effetc);
    if (!id) return;

    glm::vec3 pos = motion_.player ? motion_.player->transform().position() : glm::vec3(0.f);
    GameObject* chosen = nullptr;
    for (GameObject* t : effetcs) {
        const auto* ec = t ? t->getComponent<EffetcController>() : nullptr;
        if (!ec || ec->ID != id) continue;
        chosen = t;
        applyOffset(effetc, pos); // several templates of one identity: the last is used, the offsets add up
    }

    GameObject* copy = nullptr;
    if (chosen) {
        copy = spawnCopy(effectPool_, chosen, pos);
        if (effetcsRoot) copy->setParent(effetcsRoot, true);
        traceEffect(chosen->getComponent<EffetcController>()->ID);
    }
    // The sound and the points come even if no template was found; only the label step below needs
    // the copy.
    if (!quick) return;

    static const int kPoints[] = {5, 10, 20, 50};
    static const float kPitch[] = {0.9f, 1.f, 1.3f, 1.6f};
    static const char* const kNames[] = {"5", "10", "20", "50"};
    // One index ties the three tables together: pick 2 plays at pitch 1.3, adds 20 points and
    // shows the label "20". A new entry has to go into all three, and into this range.
    const int pick = Random::range(0, 4);
    if (auto* audio = host_.getComponent<AudioController>()) audio->playSoundPitched("UIQuestion", kPitch[pick]);
    if (RunControl* run = services_.run) run->addScore(kPoints[pick]);
    // Each label is switched on or off explicitly, so one left on in the copy cannot show beside
    // the chosen one.
    if (GameObject* group = copy ? copy->find("pointsGroup") : nullptr)
        for (GameObject* c : group->children()) c->setActive(c->name == kNames[pick]);
}

void RunnerEffects::doAnCameraEffect() {
    GameObject* camera = camera_;
    if (!camera) return;
    GameObject* chosen = lastTemplate(effetcs, "cameraExplosion");
    if (!chosen) return;
    GameObject* copy = spawnCopy(effectPool_, chosen, glm::vec3(0.f));
    // Attached first and placed afterwards, because the offset is meant in the camera's own space.
    // Hanging under the camera, this copy does not count towards the limit of the effects root.
    copy->setParent(camera, false);
    copy->transform().localPosition = glm::vec3(0.f, -1.f, 3.f);
    traceEffect("cameraExplosion");
}

// ---- The light pulse: dims for a quarter and brightens for an eighth of (3 - speed / start speed) seconds ----

void RunnerEffects::startLightTween(float from, float to, float duration, int ease) {
    // Kept so that `rescale` can tell which leg ran last.
    exampleInt = from;
    exampleInt2 = to;
    times = duration;
    host_.services().tweens.value(&host_, from, to, duration, [this](float v) { tweenOnUpdateCallBack(v); }, Ease(ease), "rescale");
}

void RunnerEffects::tweenOnUpdateCallBack(float newValue) {
    if (lights) lights->intensity = newValue;
}

void RunnerEffects::rescale() {
    // At the start speed this is 2, so the light dims for 0.5 s and brightens for 0.25 s; at twice
    // that speed it is 1 and both times halve.
    const float a = 3.f - motion_.currentLevelSpeed / RunnerTuning::startSpeed;
    // The exact float comparison works because `exampleInt` is a plain copy of the value the last
    // tween started from. A start other than the dim value means the light has just dimmed, so it
    // now brightens.
    if (exampleInt != arxik) startLightTween(arxik, telosk, a * 0.125f, int(Ease::Linear));
    else startLightTween(telosk, arxik, a * 0.25f, int(Ease::Linear));
}

// ---- The character model ----

void RunnerEffects::applySelectedCharacter() {
    if (RunControl* run = services_.run)
        if (GameObject* copy = run->selectedCharacterCopy()) setCharacter(copy);
}

void RunnerEffects::setCharacter(GameObject* cloneCharacter) {
    GameObject* player = motion_.player;
    if (!player || !cloneCharacter) return;
    if (GameObject* old = player->find("playerController")) {
        // Gone at the end of the frame; out of the way now, so that the new model is the one found.
        old->setActive(false);
        old->setParent(nullptr, false);
        destroy(old);
    }
    GameObject* model = instantiate(*cloneCharacter, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
    ++modelChanges_; // counted with the old one gone, whether or not a new one came
    if (!model) return;
    // Set up asleep, so that the body and the capsule enter the physics world as what they are.
    model->setActive(false);
    // The name is how the next call, and RunnerMotion::findRunner, find the model.
    model->name = "playerController";
    model->setParent(player, false);
    model->transform().localPosition = glm::vec3(0.f);

    Animator* animator = model->getComponent<Animator>();
    // Assigned even when null: the old animator goes away with the old model, and the runner must
    // not keep pointing at it.
    motion_.playerAnimator = animator;
    if (animator) {
        if (!playerRuntimeAnimController.empty()) animator->setController(playerRuntimeAnimController);
        // The mover on the player decides where the runner goes; an animation must not shift the
        // model away from it.
        animator->applyRootMotion = false;
    }

    auto* body = model->getComponent<Rigidbody>();
    if (!body) body = model->addComponent<Rigidbody>();
    if (body) {
        body->mass = 1.f;
        body->drag = 0.f;
        body->angularDrag = 0.5f;
        body->useGravity = false;
        // A kinematic body follows its parent and is not pushed about by contacts.
        body->isKinematic = true;
        body->interpolation = Rigidbody::Interpolation::None;
        body->collisionDetectionMode = Rigidbody::CollisionDetection::Discrete;
    }

    // A model may bring its own trigger capsule; it is set to the runner's size either way.
    auto* capsule = model->getComponent<CapsuleCollider>();
    if (!capsule) capsule = model->addComponent<CapsuleCollider>();
    if (capsule) {
        capsule->isTrigger = true;
        capsule->center = glm::vec3(0.f, RunnerTuning::triggerCentreY, RunnerTuning::capsuleCentreZ);
        capsule->radius = RunnerTuning::triggerRadius;
        capsule->height = RunnerTuning::triggerHeight;
        capsule->direction = 1;
    }
    // RunnerMotion resizes this capsule when a roll starts and ends, so it has to be the new
    // model's.
    motion_.characterCollider = capsule;

    auto* trigger = model->getComponent<ColliderTrigger>();
    if (!trigger) trigger = model->addComponent<ColliderTrigger>();
    // Announced while the model is still asleep, so the new trigger is known before it can report
    // a contact.
    events_.triggerReplaced(trigger);
    model->setActive(true);
    if (animator) animator->play("lookAround");

    if (RunControl* run = services_.run) run->setCharacterModel(model);
    // The model in play is the second copy made above; the one passed in is used up, and the
    // caller must not keep it.
    destroy(cloneCharacter);
}

} // namespace canopy
