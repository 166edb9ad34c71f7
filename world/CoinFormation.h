#pragma once
// What the three coin formations share: taking single coins from the generator's pool, laying them
// along the formation's path and parking them again. The formations own no coins of their own.
#include <vector>

#include <glm/vec3.hpp>

namespace canopy {

class Coin;
class GameObject;
class TrackGenerator;

namespace coinformation {

// The generator whose pool holds the formation: its own, or its parent's for a moving line (which
// lays its coins from its "movingMesh"). Null outside a pool: such a formation lays nothing.
TrackGenerator* generatorOf(const GameObject* formation);

// Takes a single coin from the pool and lays it at `coinPos` (local to `formation`) as the coin at
// `lastAddedIndex`; `pitch` < 0 means "the rising pitch of the formation" (1 at the first coin, 1.4
// at the last), otherwise the pitch is set to it. Nothing is laid when the pool has no free coin.
void insetCoin(GameObject* formation, std::vector<Coin*>& coins, int& lastAddedIndex, int coinCount,
               const glm::vec3& coinPos, bool risingPitch);

// Lays the origin coin and `coinCount` more along the path through `points` (t = 1/n, 2/n, ...).
void layCoins(GameObject* formation, std::vector<Coin*>& coins, int& lastAddedIndex, int coinCount,
              const glm::vec3* points, size_t pointCount, bool risingPitch);

// Parks every coin in full (positioned off, under "TrackObjectsRoot", at the parking position, its
// trigger collider on again, its spinner off, inactive) and empties the list.
void parkCoins(std::vector<Coin*>& coins);

} // namespace coinformation
} // namespace canopy
