#pragma once
// The five power-up kinds and the spawn record the power-up manager keeps for each.
//
// The cadence: every placement occasion of a kind is counted on its record (`peak`). The occasion
// whose count equals `spawnAt` may spawn; the next one draws a new `spawnAt` in [minSpawn, maxSpawn)
// and starts the count again, so one occasion in `spawnAt + 2` may spawn (`spawnAt + 1` in the first
// cycle after a restart).
#include <cstdint>

namespace canopy {

enum class powerUpTypes : int32_t { Letter = 0, Vacuum = 1, Fruit = 2, Bomb = 3, Bomb1 = 4 };
enum class powerUpMode : int32_t { Pickable = 0, PowerUp = 1 };

const char* powerUpTypeName(powerUpTypes t);

struct PowerUp {
    powerUpTypes powerUpType = powerUpTypes::Letter;
    float duration = 0.f;
    int minSpawn = 0;
    int maxSpawn = 0;
    int spawnAt = 0;
    int counter = 0;
    bool canSpawn = false;
    bool active = false;

    void peak();
    // A fresh cadence: nothing may spawn yet, not in effect, a new `spawnAt`.
    void restart();
    int drawSpawnAt() const;
};

} // namespace canopy
