/*
 * Moves single coins between the generator's pool and a formation's list. Laying a path calls the
 * single-coin step once for the origin and once per path step, each call advancing the caller's
 * insertion index. Parking undoes all of it and leaves the list empty for the next start.
 */
#include "world/CoinFormation.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Collider.h"
#include "world/Coin.h"
#include "world/CoinPath.h"
#include "world/Rotator.h"
#include "world/TrackGenerator.h"
#include "world/TrackObject.h"

namespace canopy::coinformation {

// Climbs from the formation itself and stops at the first TrackObject, even when that one's
// generator is null.
TrackGenerator* generatorOf(const GameObject* formation) {
    for (const GameObject* o = formation; o; o = o->parent())
        if (const auto* to = o->getComponent<TrackObject>()) return to->generator;
    return nullptr;
}

void insetCoin(GameObject* formation, std::vector<Coin*>& coins, int& lastAddedIndex, int coinCount,
               const glm::vec3& coinPos, bool risingPitch) {
    TrackGenerator* gen = generatorOf(formation);
    if (!gen) return;
    GameObject* o = gen->getRandomTrackObjectByType(ObjectType::PointsSingle);
    if (!o) return;
    if (auto* to = o->getComponent<TrackObject>()) to->positioned = true;
    o->setParent(formation, false);
    o->transform().localPosition = coinPos;
    if (GameObject* mesh = o->find("coinMesh")) {
        // Turns each coin 35 degrees further than the one before: with 3 coins already listed, the
        // next starts at 105.
        mesh->transform().setRotation(glm::angleAxis(glm::radians(35.f * float(coins.size())), glm::vec3(0.f, 1.f, 0.f)));
        if (auto* r = mesh->getComponent<Rotator>()) r->setEnabled(true);
    }
    Coin* coin = o->getComponent<Coin>();
    // With a coinCount of 6, coin 0 gets 1, coin 3 gets 1.2 and coin 6 gets 1.4. The zero test
    // avoids a division by zero.
    if (coin) coin->audioPitch = risingPitch ? (coinCount == 0 ? 1.f : 1.f + 0.4f * float(lastAddedIndex) / float(coinCount)) : 0.f;
    o->setActive(true);
    if (!coin) return; // not a coin template: laid, but the formation cannot park it
    // Clamped to the list's bounds, so an index that is negative or too large still gives a valid
    // insertion point.
    const size_t at = std::min(size_t(std::max(lastAddedIndex, 0)), coins.size());
    coins.insert(coins.begin() + long(at), coin);
    ++lastAddedIndex;
}

void layCoins(GameObject* formation, std::vector<Coin*>& coins, int& lastAddedIndex, int coinCount,
              const glm::vec3* points, size_t pointCount, bool risingPitch) {
    insetCoin(formation, coins, lastAddedIndex, coinCount, glm::vec3(0.f), risingPitch);
    if (coinCount <= 0) return;
    const float step = 1.f / float(coinCount);
    float t = 0.f;
    for (int k = 0; k < coinCount; ++k) {
        t += step;
        insetCoin(formation, coins, lastAddedIndex, coinCount, coinPathPoint(points, pointCount, t), risingPitch);
    }
}

void parkCoins(std::vector<Coin*>& coins) {
    for (Coin* c : coins) {
        GameObject* o = c->gameObject();
        auto* to = o->getComponent<TrackObject>();
        if (to) to->positioned = false;
        TrackGenerator* gen = to ? to->generator : nullptr;
        o->setActive(false);
        if (gen && gen->trackObjectsRoot) o->setParent(gen->trackObjectsRoot, false);
        if (gen) o->transform().setPosition(gen->rootPos);
        if (GameObject* trigger = o->find("trigger"))
            if (auto* col = trigger->getComponent<Collider>()) col->setEnabled(true);
        if (GameObject* mesh = o->find("coinMesh"))
            if (auto* r = mesh->getComponent<Rotator>()) r->setEnabled(false);
    }
    // The coins are back in the pool, so keeping them listed would let a later call park coins
    // that another formation has taken since.
    coins.clear();
}

} // namespace canopy::coinformation
