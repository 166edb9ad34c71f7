// The particle pool behind the effects: bursts, ageing on the clock, and a pool that never grows.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_access.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Particles.h"
#include "platform/time/Time.h"

using namespace canopy;

// The pool is shared by the whole process, so the test clears it before and after. Times are
// passed in by hand, which lets it look at exact moments.
TEST(Particles, BurstsAgeOnTheClockAndTheOldestGiveWayWhenFull) {
    ParticleSystem& ps = ParticleSystem::get();
    ps.clear();
    ParticleBurst b;
    b.origin = glm::vec3(0.f, 5.f, 100.f);
    b.count = 20;
    b.lifetime = 1.f;
    // Without jitter or spread the particles of a burst all move and fade alike, so one expected
    // value fits each of them.
    b.lifetimeJitter = 0.f;
    b.speed = 10.f;
    b.speedJitter = 0.f;
    b.direction = glm::vec3(0.f, 1.f, 0.f);
    b.spread = 0.f; // straight up
    b.gravity = 10.f;
    b.colour = {1.f, 0.f, 0.f, 1.f};
    b.colourEnd = {1.f, 0.f, 0.f, 0.f};
    ps.emit(b, 10.0);
    // A particle lives from its birth time inclusive to its end exclusive: counted at 10.0, gone
    // at exactly 11.0.
    EXPECT_EQ(ps.liveCount(9.99), 0) << "not born yet";
    EXPECT_EQ(ps.liveCount(10.0), 20);
    // Half-way: 10 * 0.5 - 0.5 * 10 * 0.25 = 3.75 up, half faded.
    ps.forEachLive(10.5, [](const glm::mat4& m, const Color& c, MeshKind, bool) {
        EXPECT_NEAR(m[3].y, 5.f + 3.75f, 1e-3f);
        EXPECT_NEAR(c.a, 0.5f, 1e-3f);
    });
    EXPECT_EQ(ps.liveCount(11.0), 0) << "gone after its lifetime";

    // Asks for 100 * 20 = 2000 particles, which must be at least kCapacity for the pool to fill.
    for (int i = 0; i < 100; ++i) ps.emit(b, 20.0);
    EXPECT_EQ(ps.liveCount(20.0), ParticleSystem::kCapacity);
    ps.clear();
}

TEST(Particles, AnEmitterBurstsEveryTimeItIsEnabled) {
    Engine::get().reset();
    ParticleSystem::get().clear();
    Scene& s = Engine::get().newScene("particles");
    GameObject* o = s.createObject("sparks");
    // Kept inactive while the count is set, so that the first burst already uses 7.
    o->setActive(false);
    auto* e = o->addComponent<ParticleEmitter>();
    e->count = 7;
    EXPECT_EQ(ParticleSystem::get().liveCount(Time::timeAsDouble()), 0);
    o->setActive(true);
    EXPECT_EQ(ParticleSystem::get().liveCount(Time::timeAsDouble()), 7);
    o->setActive(false);
    o->setActive(true);
    // The second burst adds to the first, which is still alive: 7 + 7.
    EXPECT_EQ(ParticleSystem::get().liveCount(Time::timeAsDouble()), 14);
    ParticleSystem::get().clear();
    Engine::get().reset();
}
