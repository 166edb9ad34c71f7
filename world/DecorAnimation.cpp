/*
 * Starts and stops the animators of track decorations and turns the running ones towards the
 * runner. Instances join a shared list in awake and leave it in onDestroy; activeTrackDecors walks
 * that list and calls play or stop on those whose track ID matches, and these set the `active`
 * flag that fixedUpdate reads.
 */
#include "world/DecorAnimation.h"

#include <algorithm>
#include <cctype>

#include "platform/anim/Animator.h"
#include "platform/base/Random.h"
#include "platform/core/Scene.h"

namespace canopy {

CANOPY_REGISTER(DecorAnimation, Component) {
    t.field("trackID", &DecorAnimation::trackID);
    t.field("animName", &DecorAnimation::animName);
    t.op("play", &DecorAnimation::play);
    t.op("stop", &DecorAnimation::stop);
}

namespace {
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

void DecorAnimation::awake() {
    player = gameObject()->scene()->find("Player");
    animator = getComponent<Animator>();
    // Held still until play enables it again.
    if (animator) animator->setEnabled(false);
    decorAnimations.push_back(this);
}

// Without this the static list would keep a pointer to a dead component.
void DecorAnimation::onDestroy() {
    auto it = std::find(decorAnimations.begin(), decorAnimations.end(), this);
    if (it != decorAnimations.end()) decorAnimations.erase(it);
}

void DecorAnimation::activeTrackDecors(std::string_view id, bool on) {
    for (DecorAnimation* d : decorAnimations)
        if (sameIgnoringCase(d->trackID, id)) on ? d->play() : d->stop();
}

void DecorAnimation::play() {
    active = true;
    if (!animator) return;
    animator->setEnabled(true);
    // Decorations started by the same call each draw their own value from 0 to 3, so they need not
    // run in step.
    if (animator->gameObject()->activeSelf()) animator->play(animName, 0, Random::range(0.f, 3.f));
}

void DecorAnimation::stop() {
    active = false;
    if (animator) animator->setEnabled(false);
}

void DecorAnimation::fixedUpdate() {
    if (active && player && !unseen_.unseen(gameObject())) transform().lookAt(player->transform().position());
}

} // namespace canopy
