#pragma once
namespace canopy {
// Registers the runner's component types so that scene files can name them.
void registerRunnerTypes();
} // namespace canopy
