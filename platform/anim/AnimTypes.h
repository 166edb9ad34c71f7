#pragma once
namespace canopy {
// Registers the component types of the animation module (scene files name them).
void registerAnimTypes();
} // namespace canopy
