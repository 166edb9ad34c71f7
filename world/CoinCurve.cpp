/*
 * Lays coins along a three-point arc as high and as long as the runner's jump, and re-fits that
 * arc to the runner while it is active. Starting it works out the path and has the shared
 * formation code fill the coin list in path order. The periodic refresh moves those same coins by
 * their index, so it relies on that order. Stopping parks the coins and empties both the list and
 * the path.
 */
#include "world/CoinCurve.h"

#include <cmath>

#include "world/Coin.h"
#include "world/CoinFormation.h"
#include "world/CoinPath.h"
#include "world/RunnerTuning.h"
#include "world/WorldLinks.h"

namespace canopy {

CANOPY_REGISTER(CoinCurve, Component) {
    t.field("coinSpacing", &CoinCurve::coinSpacing);
    t.field("offsetObject", &CoinCurve::offsetObject);
    t.field("coinCount", &CoinCurve::coinCount);
    t.field("lastAddedIndex", &CoinCurve::lastAddedIndex);
    t.field("isActive", &CoinCurve::isActive);
    t.field("refreshTime", &CoinCurve::refreshTime);
    t.op("doActive", &CoinCurve::doActive);
    t.op("doDeactive", &CoinCurve::doDeactive);
    t.op("createArc", &CoinCurve::createArc);
    t.op("updateArc", &CoinCurve::updateArc);
}

CoinCurve::CoinCurve() {
    coins.reserve(16);
    arc.reserve(3);
}

// Returns the signed length L. With a forward z of 1 and a jump length of 40, L is 42 and the peak
// lies at z 21; with a forward z of -1, L is -38, which is why callers pass its absolute value to
// coinSteps.
float CoinCurve::shapeArc() {
    RunnerLink* runner = RunnerLink::current();
    const float jumpHeight = runner ? runner->jumpHeight() : RunnerTuning::jumpHeight;
    const float L = transform().forward().z * RunnerLink::jumpLength() + 2.f;
    if (offsetObject) {
        // In the parent's coordinates: keep x and y, centre the arc on the object's z.
        glm::vec3 local = transform().localPosition;
        const GameObject* parent = gameObject()->parent();
        const glm::vec3 target = offsetObject->transform().position();
        const float targetZ = parent ? parent->transform().inverseTransformPoint(target).z : target.z;
        local.z = targetZ - L / 2.f;
        transform().localPosition = local;
    }
    arc.resize(3);
    arc[0] = {0.f, 0.f, 0.f};
    arc[1] = {0.f, jumpHeight, L / 2.f};
    arc[2] = {0.f, 0.f, L};
    return L;
}

void CoinCurve::createArc() {
    // Must come before shapeArc, which measures the jump at the runner's current speed.
    if (RunnerLink* runner = RunnerLink::current(); runner && runner->currentLevelSpeed() <= 0.f)
        runner->setCurrentLevelSpeed(runner->startSpeed());
    coinCount = 0;
    lastAddedIndex = 0;
    const float L = shapeArc();
    // An L of 42 at a spacing of 7 gives 6 steps, so up to 7 coins with the one at the origin.
    coinCount = coinSteps(std::fabs(L), coinSpacing);
    coinformation::layCoins(gameObject(), coins, lastAddedIndex, coinCount, arc.data(), arc.size(), true);
}

void CoinCurve::doActive() {
    if (!coinformation::generatorOf(gameObject())) return;
    createArc();
    isActive = true;
}

void CoinCurve::insetCoin(glm::vec3 coinPos) {
    coinformation::insetCoin(gameObject(), coins, lastAddedIndex, coinCount, coinPos, true);
}

void CoinCurve::fixedUpdate() {
    if (isActive) updateArc();
}

void CoinCurve::updateArc() {
    if (coins.empty()) return;
    if (refreshTime < 2000) {
        ++refreshTime;
        return;
    }
    const float L = shapeArc();
    const int k = coinSteps(std::fabs(L), coinSpacing);
    if (k > 0) {
        const float step = 1.f / float(k);
        float t = 0.f;
        // Coin 0 was laid at the path's first point, which is (0, 0, 0) for every shape, so the
        // loop begins with coin 1 at one step.
        for (size_t i = 1; i < coins.size(); ++i) {
            t += step;
            // A coin already picked waits at the parking position until the arc is stopped.
            if (coins[i]->gameObject()->parent() != gameObject()) continue;
            coins[i]->transform().localPosition = coinPathPoint(arc.data(), arc.size(), t);
        }
    }
    refreshTime = 0;
}

void CoinCurve::doDeactive() {
    isActive = false;
    arc.clear();
    lastAddedIndex = 0;
    coinformation::parkCoins(coins);
}

} // namespace canopy
