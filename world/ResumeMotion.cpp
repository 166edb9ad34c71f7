/*
 * Moves a mesh towards lower z by frame time, level speed and its own factor; without a current
 * runner it stays put.
 */
#include "world/ResumeMotion.h"

#include "platform/time/Time.h"
#include "world/WorldLinks.h"

namespace canopy::resumemotion {

void step(GameObject& mesh, float speed) {
    const RunnerLink* runner = RunnerLink::current();
    const float levelSpeed = runner ? runner->currentLevelSpeed() : 0.f;
    mesh.transform().translate({0.f, 0.f, -Time::deltaTime() * levelSpeed * speed});
}

} // namespace canopy::resumemotion
