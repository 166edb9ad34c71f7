#pragma once
namespace canopy {
// Registers the physics component types (colliders, Rigidbody, CharacterMover) so that scene files can
// name them. The collision world itself is installed with PhysicsWorld::get().install().
void registerPhysicsTypes();
} // namespace canopy
