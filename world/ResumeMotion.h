#pragma once
// How the things that run at the runner (MovingObstacle, MovingCoin) run on by themselves once the
// runner has stopped: those whose moving child "movingMesh" begins nearer ahead of the runner than the
// resume distance leave their formation and keep running at the runner's last speed.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "world/RunnerTuning.h"

namespace canopy {

namespace resumemotion {

// Whether the mover rooted at `root` is near enough to run on (a moving child with a collider that
// begins within the resume distance ahead of `runnerZ`).
inline bool nearEnough(const GameObject& root, float runnerZ) {
    const GameObject* mesh = root.find("movingMesh");
    const Collider* col = mesh ? mesh->getComponent<Collider>() : nullptr;
    return col && col->bounds().min.z - runnerZ < RunnerTuning::resumeMotionDistance;
}

// Marks every near one of `movers` (each with a `resumeMotion` flag) to run on.
template <class Mover>
void start(const std::vector<Mover*>& movers, float runnerZ) {
    for (Mover* m : movers)
        if (nearEnough(*m->gameObject(), runnerZ)) m->resumeMotion = true;
}

// One frame of running on: the moving child comes `dt` seconds at `levelSpeed` times `speed` closer.
void step(GameObject& mesh, float speed);

} // namespace resumemotion
} // namespace canopy
