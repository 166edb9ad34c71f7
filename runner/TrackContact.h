#pragma once
// What the runner's contact handling calls on a touched object's behaviour that lives above the
// runner: the power-ups' pick-up. It is reached through the component registry by its registered name,
// since the runner must not include the power-ups' headers. A type that is not registered, or an object
// without the component, makes the call do nothing. Nothing here allocates.
namespace canopy {

class GameObject;

namespace trackcontact {

// Calls `op` (no arguments) on the object's first component of the named type; false without one.
bool call(GameObject* object, const char* typeName, const char* op);

} // namespace trackcontact
} // namespace canopy
