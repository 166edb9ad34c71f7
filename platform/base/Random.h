#pragma once
// The engine's one seeded generator. Integers are uniform in [min, max), floats uniform in
// [min, max]; every draw in the game goes through here so that a seed replays a run.
#include <cstdint>
#include <glm/vec3.hpp>

namespace canopy {

class Random {
public:
    static void seed(uint64_t s);
    static uint64_t currentSeed();

    // Uniform in [min, max); returns min when max <= min.
    static int range(int min, int max);
    // Uniform in [min, max] (both ends reachable).
    static float range(float min, float max);
    // Uniform in [0, 1].
    static float value();
    // Uniform inside the unit ball.
    static glm::vec3 insideUnitSphere();

private:
    static uint64_t next();
};

} // namespace canopy
