#pragma once
// What the runner's contact handling needs of a touched track object: its identity (`TrackObject`'s
// group and type) and the pick-up and hit operations of its behaviour components (`Coin`, `Powerup`,
// `CharacterObstacle`). They are reached through the component registry by their registered names:
// a contact needs two fields and three operations, and the power-ups live above the runner, whose
// headers it must not include. A type that is not registered, or an object without the component,
// reads as "none" and makes the call do nothing. Nothing here allocates.
namespace canopy {

class GameObject;

namespace trackcontact {

// The `ObjectGroup` and `ObjectType` values the runner tests.
constexpr int kGroupCharacterObstacles = 1;
constexpr int kGroupPowerUps = 10;
constexpr int kGroupPickables = 11;
constexpr int kTypePointsSingle = 1;

struct Identity {
    bool present = false; // the object carries a TrackObject
    int objectGroup = 0;
    int objectType = 0;
};

Identity identityOf(const GameObject* object);
// Calls `op` (no arguments) on the object's first component of the named type; false without one.
bool call(GameObject* object, const char* typeName, const char* op);

} // namespace trackcontact
} // namespace canopy
