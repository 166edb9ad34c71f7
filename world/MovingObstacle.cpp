/*
 * Drives obstacles that close in on the runner, together with their sound and animation. awake
 * looks up the parts and leaves the obstacle disabled; doActive lists it, places the mesh and
 * starts the sound; update then moves the mesh each frame until doDeactive. While resumeMotion is
 * off the position follows from the runner's distance, and once it is on the mesh moves by steps
 * of its own. The static list of active obstacles is what the pause and resume calls work through.
 */
#include "world/MovingObstacle.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/store/Store.h"
#include "platform/time/Time.h"
#include "world/TrackObject.h"
#include "world/TrackTypes.h"
#include "world/ResumeMotion.h"

namespace canopy {

CANOPY_REGISTER(MovingObstacle, Component) {
    t.field("speed", &MovingObstacle::speed);
    t.field("lockSpeed", &MovingObstacle::lockSpeed);
    // `type` in the game's terms; in scene files that key names the component, hence the longer name.
    t.field("obstacleType", &MovingObstacle::obstacleType);
    t.op("doActive", &MovingObstacle::doActive);
    t.op("doDeactive", &MovingObstacle::doDeactive);
    t.op("handlePause", &MovingObstacle::handlePause);
}

namespace {

// The poolable kinds never exceed this many at once (ten copies of each of fourteen types).
constexpr size_t kActiveCapacity = 160;

// An object without a TrackObject is reported with the type None.
void traceMover(const MovingObstacle& m, const char* action) {
    if (!Trace::enabled()) return;
    const TrackObject* to = m.getComponent<TrackObject>();
    Trace::emit({{"event", "mover"}, {"type", objectTypeName(to ? to->objectType : ObjectType::None)}, {"action", action}});
}

} // namespace

float MovingObstacle::runnerZ() {
    return playerController ? playerController->transform().position().z : 0.f;
}

void MovingObstacle::awake() {
    // Every obstacle's awake empties this shared list, so all of them have to be awake before the
    // first doActive, or a started one would miss pauses and resumes.
    activeMovingObstacles.clear();
    activeMovingObstacles.reserve(kActiveCapacity);
    playerController = nullptr;
    if (GameObject* p = gameObject()->scene()->find("Player")) playerController = p->getComponent<CharacterMover>();
    if (GameObject* mesh = gameObject()->find("movingMesh")) {
        audioSrc = mesh->getComponent<AudioSource>();
        train = mesh;
        // Parked far below the track until doActive brings it up.
        train->transform().localPosition = {0.f, -200.f, 0.f};
        setEnabled(false);
        if (GameObject* model = mesh->find("obstacle")) {
            obstacleAnimator = model->getComponent<Animator>();
            if (obstacleAnimator) obstacleAnimator->setEnabled(false);
        }
    }
}

void MovingObstacle::onDestroy() {
    auto it = std::find(activeMovingObstacles.begin(), activeMovingObstacles.end(), this);
    if (it != activeMovingObstacles.end()) activeMovingObstacles.erase(it);
}

void MovingObstacle::doActive() {
    // Without lockSpeed each start draws a new speed, so a reused copy does not keep its last one.
    if (!lockSpeed) speed = Random::range(1.f, 2.f);
    // Once in the list however often it is started (a start without a stop in between).
    if (std::find(activeMovingObstacles.begin(), activeMovingObstacles.end(), this) == activeMovingObstacles.end())
        activeMovingObstacles.push_back(this);
    setEnabled(true);
    resumeMotion = false;
    // Placed here already, so the mesh does not wait at its parked or last position for the next
    // update.
    if (train) train->transform().localPosition = {0.f, 0.f, (transform().position().z - runnerZ()) * speed};
    if (obstacleAnimator) {
        obstacleAnimator->setEnabled(true);
        playAnimation("Run");
    }
    // A missing setting counts as sound on. The volume starts at 0 because update sets it from the
    // distance.
    if (audioSrc && services().store.getInt("audio", 1) == 1) {
        audioSrc->setVolume(0.f);
        audioSrc->setPitch(Random::range(0.8f, 1.1f));
        const int64_t at = audioSrc->timeSamples();
        // Starts at a random point no later than the current position, so copies need not sound in
        // step. The cap at INT32_MAX keeps the cast to int in range.
        audioSrc->setTimeSamples(at > 0 ? Random::range(0, int(std::min<int64_t>(at, INT32_MAX))) : 0);
        audioSrc->play();
    }
    traceMover(*this, "start");
}

void MovingObstacle::update() {
    if (!train) return;
    if (!resumeMotion) {
        const float d = (transform().position().z - runnerZ()) * speed;
        // Full volume at the root's own place, falling evenly with distance on either side: an
        // offset of 60 gives 0.4, and 100 gives silence.
        if (audioSrc) audioSrc->setVolume(1.f - std::fabs(d / 100.f));
        train->transform().setPosition(transform().transformPoint({0.f, 0.f, d}));
    } else {
        resumemotion::step(*train, speed);
        // The fade goes by updates, not seconds: from 0.6 it takes about 200 of them.
        if (audioSrc && audioSrc->volume > 0.f) audioSrc->setVolume(audioSrc->volume - 0.003f);
    }
}

void MovingObstacle::doDeactive() {
    if (obstacleAnimator) obstacleAnimator->setEnabled(false);
    auto it = std::find(activeMovingObstacles.begin(), activeMovingObstacles.end(), this);
    // A stop without a start still disables the component but writes no trace line.
    const bool wasActive = it != activeMovingObstacles.end();
    if (wasActive) activeMovingObstacles.erase(it);
    setEnabled(false);
    if (wasActive) traceMover(*this, "stop");
}

void MovingObstacle::playAnimation(std::string_view anim) {
    // Trails leave here, so callers need not check the type first.
    if (obstacleType != movingObstacleTypes::Single || !train) return;
    if (obstacleAnimator) obstacleAnimator->play(anim); // the model's, found at creation
}

void MovingObstacle::handlePause(bool isPaused) {
    if (isPaused) {
        playAnimation("Idle_Look");
        if (audioSrc) audioSrc->stop();
        return;
    }
    playAnimation("Run");
    if (!audioSrc) return;
    // Read again on each resume, so a change made during the pause takes effect. Values other than
    // 0 and 1 leave the source as it is.
    const int audio = services().store.getInt("audio", 1);
    if (audio == 1) audioSrc->play();
    else if (audio == 0) audioSrc->stop();
}

void MovingObstacle::handlePauseAll(bool isPaused) {
    for (MovingObstacle* m : activeMovingObstacles) m->handlePause(isPaused);
}

// Only sets flags; the next update of each chosen obstacle takes the other branch, and its next
// doActive clears the flag.
void MovingObstacle::ActivateResumeMotion() { resumemotion::start(activeMovingObstacles, runnerZ()); }

} // namespace canopy
