#pragma once
namespace canopy {
// Registers the component types of the engine core (tweens) so that scene files can name them.
void registerEngineTypes();
} // namespace canopy
