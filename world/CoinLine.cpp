/*
 * Lays coins along a four-point path whose shape is picked by the refraction setting, and parks
 * them when the line stops. Starting sets the path, index and count before the shared formation
 * code fills the list. A line on a moving mesh is reused: it is reset for a placement and retired
 * afterwards, which parks its coins.
 */
#include "world/CoinLine.h"

#include "world/Coin.h"
#include "world/CoinFormation.h"
#include "world/CoinPath.h"

namespace canopy {

CANOPY_REGISTER(CoinLine, Component) {
    t.field("length", &CoinLine::length);
    t.field("coinSpacing", &CoinLine::coinSpacing);
    t.field("coinCount", &CoinLine::coinCount);
    t.field("coinLineRefraction", &CoinLine::coinLineRefraction);
    t.field("lastAddedIndex", &CoinLine::lastAddedIndex);
    t.op("doActive", &CoinLine::doActive);
    t.op("doDeactive", &CoinLine::doDeactive);
}

CoinLine::CoinLine() {
    coins.reserve(32);
    arc.reserve(4);
}

void CoinLine::doActive() {
    if (!coinformation::generatorOf(gameObject())) return;
    const float L = length;
    arc.resize(4);
    // The points are a third of the length apart in z. The Straight shapes end 6.6 to the side,
    // while the Curved ones swing out by 6 and return to x 0.
    switch (coinLineRefraction) {
    case CoinLineRefraction::None: arc = {{0, 0, 0}, {0, 0, L / 3}, {0, 0, 2 * L / 3}, {0, 0, L}}; break;
    case CoinLineRefraction::LeftStraight: arc = {{0, 0, 0}, {-0.6f, 0, L / 3}, {-6, 0, 2 * L / 3}, {-6.6f, 0, L}}; break;
    case CoinLineRefraction::RightStraight: arc = {{0, 0, 0}, {0.6f, 0, L / 3}, {6, 0, 2 * L / 3}, {6.6f, 0, L}}; break;
    case CoinLineRefraction::LeftCurved: arc = {{0, 0, 0}, {-6, 0, L / 3}, {-6, 0, 2 * L / 3}, {0, 0, L}}; break;
    case CoinLineRefraction::RightCurved: arc = {{0, 0, 0}, {6, 0, L / 3}, {6, 0, 2 * L / 3}, {0, 0, L}}; break;
    }
    lastAddedIndex = 0;
    // Set before laying, because the rising pitch is divided by it. A length of 100 at a spacing
    // of 15 is 6.67, so 7 steps and up to 8 coins.
    coinCount = coinSteps(length, coinSpacing);
    coinformation::layCoins(gameObject(), coins, lastAddedIndex, coinCount, arc.data(), arc.size(),
                            coinLineRefraction != CoinLineRefraction::None);
}

void CoinLine::insetCoin(glm::vec3 coinPos) {
    coinformation::insetCoin(gameObject(), coins, lastAddedIndex, coinCount, coinPos,
                             coinLineRefraction != CoinLineRefraction::None);
}

void CoinLine::doDeactive() {
    arc.clear();
    lastAddedIndex = 0;
    coinCount = 0;
    coinformation::parkCoins(coins);
}

// Picks the last live CoinLine on the mesh and adds one only when there is none.
CoinLine* CoinLine::freshOn(GameObject* mesh) {
    CoinLine* line = nullptr;
    for (auto& c : mesh->components())
        if (auto* l = dynamic_cast<CoinLine*>(c.get()); l && !l->isDestroyed()) line = l;
    if (!line) return mesh->addComponent<CoinLine>();
    line->resetToNew();
    return line;
}

void CoinLine::resetToNew() {
    length = 100.f;
    coinSpacing = 15.f;
    coinCount = 0;
    coinLineRefraction = CoinLineRefraction::None;
    // Coins left from the previous placement go back to the pool before the line is used again.
    coinformation::parkCoins(coins);
    arc.clear();
    lastAddedIndex = 0;
    retired_ = false;
}

void CoinLine::retire(CoinLine* line) {
    // A null or already retired line is left alone, so its coins are parked once per placement.
    if (!line || line->retired_) return;
    line->doDeactive();
    line->retired_ = true;
}

} // namespace canopy
