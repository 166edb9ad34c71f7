#include "powerups/PowerUpTypes.h"

#include "platform/base/Random.h"

namespace canopy {

const char* powerUpTypeName(powerUpTypes t) {
    switch (t) {
    case powerUpTypes::Letter: return "Letter";
    case powerUpTypes::Vacuum: return "Vacuum";
    case powerUpTypes::Fruit: return "Fruit";
    case powerUpTypes::Bomb: return "Bomb";
    case powerUpTypes::Bomb1: return "Bomb1";
    }
    return "?";
}

// An empty range (max not above min) gives min, as the half-open draw of one value would.
int PowerUp::drawSpawnAt() const { return maxSpawn > minSpawn ? Random::range(minSpawn, maxSpawn) : minSpawn; }

void PowerUp::peak() {
    if (counter == spawnAt) {
        canSpawn = true;
        ++counter;
    } else if (counter > spawnAt) {
        canSpawn = false;
        spawnAt = drawSpawnAt();
        counter = 0;
    } else {
        canSpawn = false;
        ++counter;
    }
}

void PowerUp::restart() {
    canSpawn = false;
    active = false;
    spawnAt = drawSpawnAt();
    counter = 0;
}

} // namespace canopy
