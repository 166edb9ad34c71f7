#pragma once
// Bursts of small glowing or dusty particles for the game's effects (dust puffs, sparkles, bursts).
//
// ParticleSystem is one fixed pool of particles, made once; an emitter writes a burst into it and the
// renderer draws every live particle with the scene, as instances of the procedural meshes, blended
// so they can fade. A particle is never stepped: its place, size and colour are worked out from its
// age on the game clock when it is drawn (launch speed slowed by drag, plus gravity), so there is no
// per-frame update and the pool never grows. When the pool is full the oldest particles give way.
//
// ParticleEmitter is the component that effect templates carry: every time it is enabled it bursts
// `count` particles from its object's world position, along `direction` within a cone of `spread`
// (0: a beam, 1: every direction), with `velocity` added to all of them (a sparkle that keeps up with
// the runner). The burst is random, but from a generator of its own, so effects never change the
// game's seeded sequence.
#include <array>
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/reflect/Value.h"
#include "platform/render/MeshLibrary.h"

namespace canopy {

struct ParticleBurst {
    glm::vec3 origin{0.f};
    int count = 12;
    MeshKind mesh = MeshKind::Sphere;
    Color colour{1.f, 1.f, 1.f, 1.f};    // at birth
    Color colourEnd{1.f, 1.f, 1.f, 0.f}; // at the end of its life
    float size = 0.5f, sizeEnd = 0.1f;   // diameter
    float speed = 6.f, speedJitter = 0.5f; // jitter: a fraction of the speed, either way
    glm::vec3 direction{0.f, 1.f, 0.f};
    float spread = 1.f;
    glm::vec3 velocity{0.f};
    float radius = 0.f;   // particles start anywhere within this distance of the origin
    float lifetime = 0.6f, lifetimeJitter = 0.25f;
    float gravity = 0.f;  // downwards, units per second squared
    float drag = 0.f;     // per second: the launch speed falls as exp(-drag * age)
    bool emissive = true;
};

class ParticleSystem {
public:
    static constexpr int kCapacity = 1024;
    static ParticleSystem& get();

    // Writes a burst born at the clock time `now`.
    void emit(const ParticleBurst& b, double now);
    int liveCount(double now) const;
    void clear();
    // Moves every particle with the world when the world is shifted back to keep coordinates small.
    void shift(const glm::vec3& delta);

    // Calls fn(model, colour, mesh, emissive) for every particle alive at `now`.
    template <class F>
    void forEachLive(double now, F&& fn) const {
        for (int i = 0; i < used_; ++i) {
            const Particle& p = particles_[size_t(i)];
            const float age = float(now - p.born);
            if (age < 0.f || age >= p.life) continue;
            glm::mat4 m(1.f);
            Color c;
            shape(p, age, m, c);
            fn(m, c, p.mesh, p.emissive);
        }
    }

private:
    struct Particle {
        glm::vec3 origin{0.f}, velocity{0.f};
        double born = 0.0;
        float life = 0.f, size = 0.f, sizeEnd = 0.f, gravity = 0.f, drag = 0.f, spin = 0.f;
        Color colour{}, colourEnd{};
        MeshKind mesh = MeshKind::Sphere;
        bool emissive = true;
    };
    static void shape(const Particle& p, float age, glm::mat4& model, Color& colour);
    float random01();

    std::array<Particle, kCapacity> particles_{};
    int used_ = 0; // slots ever written; the ring overwrites the oldest once full
    int next_ = 0;
    uint64_t rng_ = 0x9e3779b97f4a7c15ull;
};

class ParticleEmitter : public Component {
    CANOPY_COMPONENT(ParticleEmitter)
public:
    int count = 12;
    std::string mesh = "sphere";
    Color colour{1.f, 1.f, 1.f, 1.f};
    Color colourEnd{1.f, 1.f, 1.f, 0.f};
    float size = 0.5f, sizeEnd = 0.1f;
    float speed = 6.f, speedJitter = 0.5f;
    glm::vec3 direction{0.f, 1.f, 0.f};
    float spread = 1.f;
    glm::vec3 velocity{0.f};
    float radius = 0.f;
    float lifetime = 0.6f, lifetimeJitter = 0.25f;
    float gravity = 0.f;
    float drag = 0.f;
    bool emissive = true;

    void onEnable() override;
    // Another burst now, for callback lists.
    void Emit();

private:
    // The mesh name resolved once per name, so a burst looks nothing up.
    std::string resolvedName_;
    MeshKind resolved_ = MeshKind::Sphere;
};

} // namespace canopy
