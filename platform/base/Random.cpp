/*
 * Keeps one global generator state that every draw advances, so the results depend on the seed and
 * on the order and number of draws. Seeding fills the four state words from one number, and the
 * public draws are all built on next().
 */
#include "platform/base/Random.h"

#include <cmath>

namespace canopy {
namespace {
// xoshiro256** seeded through splitmix64: fast, good quality, same stream on every machine.
uint64_t state[4];
uint64_t seedValue = 0;

uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Seeds during static initialisation, so draws made before an explicit seed() still come from a
// fixed stream.
struct Init {
    Init() { Random::seed(0x5eedull); }
} init;
} // namespace

void Random::seed(uint64_t s) {
    seedValue = s;
    uint64_t x = s;
    for (auto& w : state) w = splitmix(x);
}

uint64_t Random::currentSeed() { return seedValue; }

uint64_t Random::next() {
    const uint64_t result = rotl(state[1] * 5, 7) * 9;
    const uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotl(state[3], 45);
    return result;
}

int Random::range(int min, int max) {
    // An empty range returns without a draw, so it leaves the stream where it was.
    if (max <= min) return min;
    // Widened to 64 bits because max - min can exceed an int. For span 10 the limit ends in 610,
    // and the six values from there to UINT64_MAX are drawn again.
    const uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    // Rejection sampling keeps the draw exactly uniform.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = next();
    while (r >= limit);
    return int(int64_t(min) + int64_t(r % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return float(next() >> 40) / float((1u << 24) - 1);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

// Draws points in the enclosing cube until one lands in the ball, about 52% of tries, so the
// number of draws used varies.
glm::vec3 Random::insideUnitSphere() {
    for (;;) {
        glm::vec3 p(range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.f) return p;
    }
}

} // namespace canopy
