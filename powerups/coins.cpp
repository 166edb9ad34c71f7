#include "powerups/coins.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/base/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "powerups/PowerupController.h"
#include "world/Coin.h"
#include "world/TrackObject.h"

namespace canopy {

CANOPY_REGISTER(coins, Component) {
    t.field("coinss", &coins::coinss);
    t.field("parentcoins", &coins::parentcoins);
    t.field("prinposo", &coins::prinposo);
    t.op("coi", &coins::coi);
}

void coins::awake() {
    instance = this;
    player_ = gameObject()->scene() ? gameObject()->scene()->find("Player") : nullptr;
    if (!coinss) return;
    GameObject* parent = parentcoins ? parentcoins : gameObject();
    pool_.reserve(kRows * kPerRow);
    for (int i = 0; i < kRows * kPerRow; ++i) {
        GameObject* c = instantiate(*coinss, glm::vec3(0.f, 1000.f, -5000.f), glm::quat(1.f, 0.f, 0.f, 0.f), parent);
        c->setActive(false);
        pool_.push_back(c);
    }
}

void coins::onDestroy() {
    if (instance == this) instance = nullptr;
}

// Halves go to the even neighbour; the very ends of the draw (exactly +-1.5, rounding to 2) would
// put a row beyond the road, so the lane is kept to the three there are.
float coins::rowX(float draw, float previousX) {
    const float x = 6.f * std::clamp(std::nearbyint(draw), -1.f, 1.f);
    return std::fabs(x - previousX) > 6.f ? 0.f : x;
}

void coins::coi() {
    if (pool_.empty()) return;
    GameObject* parent = parentcoins ? parentcoins : gameObject();
    const GameObject* player = player_;
    // A collected sky coin goes to the track's parking place as any coin does: the generator the
    // power-up manager was handed takes it.
    const PowerupController* pc = PowerupController::instance;
    TrackGenerator* generator = pc ? pc->generator() : nullptr;
    size_t next = 0;
    for (int r = 1; r <= kRows; ++r) {
        const float x = rowX(Random::range(-1.5f, 1.5f), prinposo);
        for (int k = 0; k < kPerRow; ++k) {
            const float z0 = player ? player->transform().position().z : 0.f;
            GameObject* c = pool_[next++ % pool_.size()];
            // A coin collected last time was taken to the track's pool root: bring it home.
            c->setParent(parent, false);
            c->transform().setPosition(glm::vec3(x, 1000.f, z0 + 35.f * float(r) + 7.f * float(k)));
            c->transform().setRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
            if (GameObject* t = c->find("trigger"))
                if (auto* col = t->getComponent<Collider>()) col->setEnabled(true);
            if (auto* to = c->getComponent<TrackObject>()) to->generator = generator;
            c->setActive(true);
        }
        prinposo = x;
    }
}

} // namespace canopy
