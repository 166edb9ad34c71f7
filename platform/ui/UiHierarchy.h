#pragma once
// Draw order of interface objects: a depth-first walk of the hierarchy, parents before their
// children and earlier siblings before later ones. What is drawn later is on top.
namespace canopy {

class GameObject;

// True when a comes after b in that walk. Both must belong to the same scene.
bool hierarchyAfter(const GameObject* a, const GameObject* b);

} // namespace canopy
