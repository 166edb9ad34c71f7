#pragma once
// The character mover: an upright capsule moved by code with collide-and-slide.
//
// move(d) sweeps the capsule along d against the SOLID colliders of the world (triggers never block;
// the mover's own object and its children are ignored). At a hit it stops just short of the surface,
// removes the part of the rest of d that points into it and carries on along it, for a few rounds:
// it lands on floors, stops at walls and slides along them. It keeps a gap of skinWidth from what it
// touches; it starts by pushing itself out of anything it was placed (or that moved) into, to that
// gap — sideways or up, never down: what overlaps it from above (a car that ran into it low) is left
// to the sweeps, since the way out downward goes through the ground it stands on.
//
// Flags: a hit whose surface normal points up by at least cos(slopeLimit) is ground (Below), one that
// points down as much is a ceiling (Above), anything else is a side. isGrounded() is true when the last
// move touched ground, or, for a move that did not go up, when ground lies within three skins (and at
// least 6 cm) below where it ended.
//
// The capsule stays along world y whatever the object's rotation; its centre is the object's point
// `center`, its size scales with the object's scale. Changing height, radius or center takes effect
// at the next move (and for bounds() at once). Setting the object's position directly teleports it.
//
// The mover is itself a (solid) collider named after its object: trigger zones get it as `other` when
// it enters and leaves them, and its object counts as a moving body for the colliders of its children.
// While disabled, or while its object is inactive, move() does nothing and it is out of the world.
#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "platform/physics/Collider.h"

namespace canopy {

enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(std::uint8_t(a) | std::uint8_t(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(std::uint8_t(a) & std::uint8_t(b));
}
constexpr bool any(CollisionFlags f) { return f != CollisionFlags::None; }

class CharacterMover : public Collider {
    CANOPY_COMPONENT(CharacterMover)
public:
    CharacterMover();
    ~CharacterMover() override;

    float height = 2.f;       // end to end, caps included
    float radius = 0.5f;
    float slopeLimit = 45.f;  // degrees: steeper surfaces are sides, not ground
    float stepOffset = 0.3f;  // kept for scene files; the rounded base slides over small edges, no stepping
    float skinWidth = 0.02f;  // gap kept from solid surfaces

    // Moves by a world-space displacement; returns what the move touched.
    CollisionFlags move(glm::vec3 displacement);

    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    // The displacement the last move achieved, per second of the step (or frame) it ran in.
    glm::vec3 velocity() const { return velocity_; }

    LocalShape localShape() const override;
    void onEnable() override;

    // A level move over the tops of straight boxes is not swept: it can meet nothing it would stop
    // at. Tests set this to sweep every move all the same, and compare.
    static inline bool checkEverySweep = false;
    void onDisable() override;

private:
    struct Query;
    std::unique_ptr<Query> query_;
    CollisionFlags flags_ = CollisionFlags::None;
    bool grounded_ = false;
    bool reportedBadMove_ = false;
    glm::vec3 velocity_{0.f};
};

} // namespace canopy
