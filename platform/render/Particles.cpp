/*
 * Turns a request for an effect into particles in a shared ring of slots, and later gives each
 * one's look at a chosen moment. ParticleEmitter::Emit copies its settings into a burst, and
 * ParticleSystem::emit draws the random parts and stores the launch state. Nothing is stepped
 * after that: forEachLive skips particles outside their lifetime and has shape work out matrix and
 * colour from age alone. Births and draws must therefore use the same clock.
 */
#include "platform/render/Particles.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/base/Log.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/time/Time.h"

namespace canopy {

ParticleSystem& ParticleSystem::get() {
    static ParticleSystem s;
    return s;
}

float ParticleSystem::random01() {
    // xorshift64*: plenty for scattering sparks, and apart from the game's own generator.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // The top 24 bits of the product over 2^24 give a float from 0 up to but not including 1. The
    // state must never be zero, since the shifts would keep it there.
    return float((rng_ * 0x2545f4914f6cdd1dull) >> 40) / float(1u << 24);
}

void ParticleSystem::emit(const ParticleBurst& b, double now) {
    const glm::vec3 axis = glm::length(b.direction) > 1e-6f ? glm::normalize(b.direction) : glm::vec3(0.f, 1.f, 0.f);
    // Two directions across the axis, to tilt each particle away from it.
    const glm::vec3 helper = std::fabs(axis.y) < 0.9f ? glm::vec3(0.f, 1.f, 0.f) : glm::vec3(1.f, 0.f, 0.f);
    const glm::vec3 u = glm::normalize(glm::cross(axis, helper));
    // Already of unit length, because axis and u are perpendicular unit vectors.
    const glm::vec3 v = glm::cross(axis, u);
    // Half-angle of the cone: a spread of 0.5 gives 90 degrees, a hemisphere.
    const float maxTilt = std::clamp(b.spread, 0.f, 1.f) * 3.14159265f;
    for (int i = 0; i < b.count; ++i) {
        Particle& p = particles_[size_t(next_)];
        used_ = std::max(used_, next_ + 1);
        // After slot 1023 this wraps to 0 while used_ stays at 1024, so later bursts replace the
        // earliest written slots, even ones still alive.
        next_ = (next_ + 1) % kCapacity;

        // Uniform over the cap of directions within maxTilt of the axis.
        const float cosTilt = 1.f - random01() * (1.f - std::cos(maxTilt));
        const float sinTilt = std::sqrt(std::max(0.f, 1.f - cosTilt * cosTilt));
        const float around = random01() * 6.2831853f;
        const glm::vec3 dir = axis * cosTilt + (u * std::cos(around) + v * std::sin(around)) * sinTilt;
        const float speed = b.speed * (1.f + b.speedJitter * (random01() * 2.f - 1.f));

        p.origin = b.origin;
        // The offset follows the flight direction, so particles start on their own path outwards.
        // Distance is uniform, which makes the burst denser near its centre.
        if (b.radius > 0.f) p.origin += dir * (b.radius * random01());
        // shape applies drag to this sum, so the added velocity fades along with the launch speed.
        p.velocity = dir * speed + b.velocity;
        p.born = now;
        // The floor keeps shape from dividing by zero. A lifetime of 0.6 with jitter 0.25 gives
        // 0.45 to 0.75 seconds.
        p.life = std::max(0.01f, b.lifetime * (1.f + b.lifetimeJitter * (random01() * 2.f - 1.f)));
        p.size = b.size;
        p.sizeEnd = b.sizeEnd;
        p.gravity = b.gravity;
        p.drag = b.drag;
        p.spin = (random01() * 2.f - 1.f) * 8.f;
        p.colour = b.colour;
        p.colourEnd = b.colourEnd;
        p.mesh = b.mesh;
        p.emissive = b.emissive;
    }
}

int ParticleSystem::liveCount(double now) const {
    int n = 0;
    forEachLive(now, [&](const glm::mat4&, const Color&, MeshKind, bool) { ++n; });
    return n;
}

void ParticleSystem::shift(const glm::vec3& delta) {
    // Velocities and ages do not depend on position, so only origins move.
    for (int i = 0; i < used_; ++i) particles_[size_t(i)].origin += delta;
}

void ParticleSystem::clear() {
    // Old slots keep their data, but forEachLive stops at used_ and emit overwrites them before
    // they count again.
    used_ = 0;
    next_ = 0;
}

void ParticleSystem::shape(const Particle& p, float age, glm::mat4& model, Color& colour) {
    const float f = age / p.life;
    // Distance travelled under drag: v0 (1 - e^-kt) / k, which is v0 t without drag.
    const float travel = p.drag > 1e-4f ? (1.f - std::exp(-p.drag * age)) / p.drag : age;
    // With speed 6, drag 2 and age 0.5, travel is about 0.316, so the particle has gone 1.9 units
    // instead of 3. Gravity is not slowed by drag.
    const glm::vec3 pos = p.origin + p.velocity * travel - glm::vec3(0.f, 0.5f * p.gravity * age * age, 0.f);
    const float s = std::max(0.f, p.size + (p.sizeEnd - p.size) * f);
    model = glm::translate(glm::mat4(1.f), pos);
    // Flat sprites face the camera behind them and turn in its view; solid bits tumble.
    const bool sprite = p.mesh == MeshKind::Star || p.mesh == MeshKind::Disc || p.mesh == MeshKind::Quad;
    const glm::vec3 axis = sprite ? glm::vec3(0.f, 0.f, 1.f) : glm::normalize(glm::vec3(0.3f, 1.f, 0.2f));
    model = model * glm::mat4_cast(glm::angleAxis(p.spin * age, axis));
    model = glm::scale(model, glm::vec3(s));
    colour = {p.colour.r + (p.colourEnd.r - p.colour.r) * f, p.colour.g + (p.colourEnd.g - p.colour.g) * f,
              p.colour.b + (p.colourEnd.b - p.colour.b) * f, p.colour.a + (p.colourEnd.a - p.colour.a) * f};
    // Drawn blended, so a particle fades out even when its colours stay opaque.
    colour.a = std::min(colour.a, 0.999f);
}

CANOPY_REGISTER(ParticleEmitter, Component) {
    t.field("count", &ParticleEmitter::count);
    t.field("mesh", &ParticleEmitter::mesh);
    t.field("colour", &ParticleEmitter::colour);
    t.field("colourEnd", &ParticleEmitter::colourEnd);
    t.field("size", &ParticleEmitter::size);
    t.field("sizeEnd", &ParticleEmitter::sizeEnd);
    t.field("speed", &ParticleEmitter::speed);
    t.field("speedJitter", &ParticleEmitter::speedJitter);
    t.field("direction", &ParticleEmitter::direction);
    t.field("spread", &ParticleEmitter::spread);
    t.field("velocity", &ParticleEmitter::velocity);
    t.field("radius", &ParticleEmitter::radius);
    t.field("lifetime", &ParticleEmitter::lifetime);
    t.field("lifetimeJitter", &ParticleEmitter::lifetimeJitter);
    t.field("gravity", &ParticleEmitter::gravity);
    t.field("drag", &ParticleEmitter::drag);
    t.field("emissive", &ParticleEmitter::emissive);
    t.op("Emit", &ParticleEmitter::Emit);
}

void ParticleEmitter::onEnable() { Emit(); }

void ParticleEmitter::Emit() {
    if (mesh != resolvedName_) {
        // Stored before the lookup, so an unknown name is logged once and not at every burst.
        resolvedName_ = mesh;
        const auto k = MeshLibrary::find(mesh);
        if (!k) logLine("ParticleEmitter on \"", gameObject()->name, "\": no mesh \"", mesh, "\"; using sphere");
        resolved_ = k.value_or(MeshKind::Sphere);
    }
    ParticleBurst b;
    b.origin = transform().position();
    // A slow machine makes fewer of them (GraphicsQuality); at least one, so the effect still shows.
    const int wanted = count > 0 ? std::max(1, int(std::lround(float(count) * GraphicsQuality::particleShare()))) : 0;
    // emit has no limit of its own; a burst above the capacity would overwrite its own first
    // particles.
    b.count = std::clamp(wanted, 0, ParticleSystem::kCapacity);
    b.mesh = resolved_;
    b.colour = colour;
    b.colourEnd = colourEnd;
    b.size = size;
    b.sizeEnd = sizeEnd;
    b.speed = speed;
    b.speedJitter = speedJitter;
    b.direction = direction;
    b.spread = spread;
    b.velocity = velocity;
    b.radius = radius;
    b.lifetime = lifetime;
    b.lifetimeJitter = lifetimeJitter;
    b.gravity = gravity;
    b.drag = drag;
    b.emissive = emissive;
    // drawWorld reads ages from this same clock.
    ParticleSystem::get().emit(b, Time::timeAsDouble());
}

} // namespace canopy
