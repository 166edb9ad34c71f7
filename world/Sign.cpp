/*
 * Shows one randomly drawn sign per board. Each awake collects the board's own signs, joins the
 * shared list and redraws every listed board, not just the new one; onDestroy leaves the list.
 */
#include "world/Sign.h"

#include <algorithm>

#include "platform/base/Random.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace canopy {

CANOPY_REGISTER(Sign, Component) {
}

void Sign::awake() {
    signs.clear();
    for (GameObject* c : gameObject()->children())
        if (c->getComponent<MeshRenderer>()) signs.push_back(c);
    activeSignBoards.push_back(this);
    ShuffleSings();
}

void Sign::onDestroy() {
    auto it = std::find(activeSignBoards.begin(), activeSignBoards.end(), this);
    if (it != activeSignBoards.end()) activeSignBoards.erase(it);
}

void Sign::ShuffleSings() {
    for (Sign* board : activeSignBoards) {
        // A board without signs has no valid index to draw.
        if (board->signs.empty()) continue;
        for (GameObject* s : board->signs) s->setActive(false);
        board->signs[size_t(Random::range(0, int(board->signs.size())))]->setActive(true);
    }
}

} // namespace canopy
