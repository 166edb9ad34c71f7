/*
 * Runs a fighter's encounter with the runner, from entering the fight zone to leaving it. The zone
 * relay calls OnPlayerEnter, which sets `active`; fixedUpdate then measures the distance on each
 * step, plays the taunt and calls beat; leaving the zone runs doDeactive, which clears the flags
 * for the next encounter. The kick flag, the runner's animator and the combat panel are static, so
 * fighters share one kick: a tap or one fighter's beating raises the flag for the others too.
 */
#include "world/CharacterObstacle.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/base/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/time/Time.h"
#include "platform/tween/PanelTween.h"
#include "presentation/AudioController.h"
#include "presentation/RunControl.h"
#include "world/TrackGenerator.h"
#include "world/TrackObject.h"
#include "world/WorldLinks.h"

namespace canopy {

CANOPY_REGISTER(CharacterObstacle, Component) {
    t.field("lastWarrior", &CharacterObstacle::lastWarrior);
    t.field("singleWarrior", &CharacterObstacle::singleWarrior);
    t.field("obstacleCollider", &CharacterObstacle::obstacleCollider);
    t.field("hitEffect", &CharacterObstacle::hitEffect);
    t.op("doActive", &CharacterObstacle::doActive);
    t.op("doDeactive", &CharacterObstacle::doDeactive);
}

CANOPY_REGISTER(FightZone, Component) {}

namespace {

constexpr float kTauntDistance = 60.f;
constexpr float kStrikeDistance = 10.f;
constexpr float kFade = 0.1f; // of the state's length

void traceEnemy(const char* action) {
    // The test comes first so that the JSON event is not built while tracing is off.
    if (Trace::enabled()) Trace::emit({{"event", "enemy"}, {"action", action}});
}

AudioController* soundPlayerOf(const RunControl* run) { return run ? run->soundPlayer() : nullptr; }

bool inGamePlay(const RunControl* run) { return run && run->isInGamePlay(); }

Animator* findPlayerAnimator(Scene* scene) {
    GameObject* model = scene ? scene->find("playerController") : nullptr;
    if (!model) return nullptr;
    if (auto* a = model->getComponent<Animator>()) return a;
    return model->getComponentInChildren<Animator>();
}

} // namespace


void CharacterObstacle::start() {
    Scene* scene = gameObject()->scene();
    player_ = scene->find("Player");
    // One hit buffer serves every fighter, because onClick is static; the first fighter to start
    // sets it up.
    if (!rayHits_) {
        static std::vector<RaycastHit> hits;
        hits.reserve(32);
        rayHits_ = &hits;
    }
    playerAnimator = findPlayerAnimator(scene);
    if (GameObject* panel = scene->find("CombatPanel")) hudCombatZoneAnimation = panel->getComponent<PanelTween>();
    if (GameObject* model = gameObject()->find("obstacle")) {
        animator = model->getComponent<Animator>();
        if (!obstacleCollider) obstacleCollider = model->getComponentInChildren<Collider>(true);
    }
    // Adds the relay only where it is missing: a second one would pass each entry and exit on
    // twice.
    if (GameObject* zone = gameObject()->find("trigger"))
        if (!zone->getComponent<FightZone>()) zone->addComponent<FightZone>();
    crossFade("characterObstacleReady");
}

// Drops a pending switch-off, so that it can't stop the animator after the fighter is enabled
// again.
void CharacterObstacle::onDisable() { animatorOffAt_ = -1.0; }

RunControl* CharacterObstacle::runControl() const {
    // Climbs from the fighter itself towards the root; a TrackObject without a generator is passed
    // over and the search goes on above it.
    for (const GameObject* o = gameObject(); o; o = o->parent())
        if (const auto* to = o->getComponent<TrackObject>(); to && to->generator) return to->generator->runControl();
    return nullptr;
}

// The shared references belong to the scene: they go with its fighters.
void CharacterObstacle::onDestroy() {
    playerAnimator = nullptr;
    hudCombatZoneAnimation = nullptr;
}

void CharacterObstacle::crossFade(const char* state) {
    if (animator) animator->crossFade(state, kFade);
}

// Undoes what the last encounter left behind: beat switched the body collider off, and a pending
// switch-off would stop the animator just started here. The encounter flags are not touched;
// doDeactive clears those.
void CharacterObstacle::doActive() {
    animatorOffAt_ = -1.0;
    if (animator) {
        animator->play("characterObstacleIdle", 0, 0.f);
        animator->setEnabled(true);
    }
    if (obstacleCollider) obstacleCollider->setEnabled(true);
}

void CharacterObstacle::OnPlayerEnter(Collider* collider) {
    if (!collider || collider->name() != "Player" || !inGamePlay(runControl())) return;
    // Coming back within the half second after an exit keeps the animator running.
    animatorOffAt_ = -1.0;
    if (animator) {
        animator->setEnabled(true);
        animator->crossFade("characterObstacleReady", kFade);
    }
    active = true;
}

void CharacterObstacle::OnPlayerExit(Collider* collider) {
    if (collider && collider->name() == "Player") doDeactive();
}

void CharacterObstacle::doDeactive() {
    active = false;
    tooCloseTrig = false;
    karateMoveTrig = false;
    inKarateMove = false;
    // The animator runs on for half a second, so leaving at 12.0 stops it on the first fixed step
    // at or after 12.5. Negative means nothing is pending.
    if (isActiveAndEnabled()) animatorOffAt_ = Time::timeAsDouble() + 0.5;
}

void CharacterObstacle::fixedUpdate() {
    // Has to stay above the `active` test: doDeactive has already cleared `active` by the time the
    // switch-off is due.
    if (animatorOffAt_ >= 0.0 && Time::timeAsDouble() >= animatorOffAt_) {
        animatorOffAt_ = -1.0;
        if (animator) animator->setEnabled(false);
    }
    if (!active) return;
    GameObject* runner = player_;
    if (!runner) return;
    const glm::vec3 me = transform().position();
    // The distance is in three dimensions, so height counts: a runner 9 units away along the track
    // and 6 up is about 10.8 away, still out of strike range.
    const float d = glm::distance(me, runner->transform().position());
    // The taunt ignores lanes and plays once per encounter, since only doDeactive clears the flag.
    if (d < kTauntDistance && !tooCloseTrig) {
        crossFade(Random::range(1, 3) == 1 ? "close1" : "close2");
        tooCloseTrig = true;
        traceEnemy("taunt");
    }
    const RunnerLink* r = RunnerLink::current();
    const bool sameLane = r && r->trackIndex() == laneOf(me.x);
    if (!sameLane || d >= kStrikeDistance || karateMoveTrig) return;
    // A jump or roll starts a kick and beats the fighter in the same step. Otherwise a kick
    // already in effect is enough; with neither, the body collider stays solid.
    if (r->isRolling() || r->isJumping()) {
        makeKarateMove(*gameObject()->scene(), soundPlayerOf(runControl()));
        beat();
    } else if (inKarateMove) {
        beat();
    }
}

void CharacterObstacle::beat() {
    // Set first among the effects: it keeps later steps of this encounter from beating the
    // fighter, and scoring, again.
    karateMoveTrig = true;
    if (obstacleCollider) obstacleCollider->setEnabled(false);
    crossFade("hit");
    static constexpr const char* kHits[] = {"VillainHit1", "VillainHit2", "VillainHit3", "VillainHit4"};
    // The upper bound must be exclusive here: 0 to 3 index the four names.
    const char* hit = kHits[Random::range(0, 4)];
    if (AudioController* a = soundPlayerOf(runControl())) a->playSound(hit, false);
    if (hitEffect)
        instantiate(*hitEffect, transform().position() + glm::vec3(0.f, 5.f, 0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
    if (RunnerLink* r = RunnerLink::current()) r->quickScore();
    traceEnemy("beaten");
}

void CharacterObstacle::onCharacterHit() {
    // Ends taunts and beating for this encounter; the other flags wait for doDeactive.
    active = false;
    crossFade("hitBalance");
    traceEnemy("stagger");
}

void CharacterObstacle::makeKarateMove(Scene& scene, AudioController* soundPlayer) {
    // The runner's model is replaced when another character is chosen: look its animator up each time.
    playerAnimator = findPlayerAnimator(&scene);
    static constexpr const char* kSingles[] = {"PlayerKarateSingle1", "PlayerKarateSingle2", "PlayerKarateSingle3",
                                               "PlayerKarateSingle4"};
    // One of the three values 0, 1 and 2 picks the hurricane kick. For the flying kick, 1 to 4
    // less one gives index 0 to 3.
    const bool hurricane = Random::range(0, 3) == 2;
    const char* state = hurricane ? "kickHurricane" : "kickFlying";
    const char* sound = hurricane ? "PlayerKarateMulti" : kSingles[Random::range(1, 5) - 1];
    if (playerAnimator) playerAnimator->play(state, 0, 0.f);
    if (soundPlayer) soundPlayer->playSound(sound, false);
    // Stays up until a fighter's doDeactive, handleDeath or Reset clears it.
    inKarateMove = true;
}

void CharacterObstacle::onClick(glm::vec3 pos, AudioController* soundPlayer) {
    if (!rayHits_) return; // no fighter has started: nothing to kick
    // The ray starts 150 units above the point and ends at it. A hit counts only if the collider's
    // direct parent is a fighter, as with its "trigger" child. The tap beats no one itself;
    // fixedUpdate does that once a fighter is in reach.
    const size_t n = Physics::raycastAll(pos + glm::vec3(0.f, 150.f, 0.f), {0.f, -1.f, 0.f}, 150.f, *rayHits_);
    for (size_t i = 0; i < n; ++i) {
        const Collider* c = (*rayHits_)[i].collider;
        GameObject* parent = c ? c->gameObject()->parent() : nullptr;
        if (parent && parent->getComponent<CharacterObstacle>()) {
            makeKarateMove(*parent->scene(), soundPlayer);
            return;
        }
    }
}

void CharacterObstacle::handleDeath(AudioController* soundPlayer) {
    inKarateMove = false;
    if (hudCombatZoneAnimation) hudCombatZoneAnimation->PlayReverse();
    if (soundPlayer) soundPlayer->stopSound("MusicKungfu", true);
}

void CharacterObstacle::Reset(AudioController* soundPlayer) {
    inKarateMove = false;
    if (soundPlayer) soundPlayer->stopSound("MusicKungfu", true);
}

// The zone's own cue, beside the fighter's reaction: the runner entering a fight zone in play slides
// the "CombatPanel" in and starts the fight music; leaving it (the fight is over either way) slides the
// panel out and fades the music. The run's end and reset do the same through handleDeath and Reset.
CharacterObstacle* FightZone::fighter() const {
    GameObject* p = gameObject()->parent();
    return p ? p->getComponent<CharacterObstacle>() : nullptr;
}

void FightZone::onTriggerEnter(Collider* other) {
    CharacterObstacle* f = fighter();
    if (!f) return;
    f->OnPlayerEnter(other);
    const RunControl* run = f->runControl();
    if (!other || other->name() != "Player" || !inGamePlay(run)) return;
    if (CharacterObstacle::hudCombatZoneAnimation) CharacterObstacle::hudCombatZoneAnimation->PlayForward();
    if (AudioController* a = soundPlayerOf(run)) a->playSound("MusicKungfu", false);
}

void FightZone::onTriggerExit(Collider* other) {
    CharacterObstacle* f = fighter();
    if (!f) return;
    // Runs before the play test, so the fighter's flags are cleared even when the run has ended;
    // the panel and music below change only during play.
    f->OnPlayerExit(other);
    const RunControl* run = f->runControl();
    if (!other || other->name() != "Player" || !inGamePlay(run)) return;
    if (CharacterObstacle::hudCombatZoneAnimation) CharacterObstacle::hudCombatZoneAnimation->PlayReverse();
    if (AudioController* a = soundPlayerOf(run)) a->stopSound("MusicKungfu", true);
}

} // namespace canopy
