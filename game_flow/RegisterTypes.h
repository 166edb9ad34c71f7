#pragma once
namespace canopy {
// The one list of every component type the game's scene files may name: the engine's modules and the
// game's own; also hands the game's sounds to the sound bank. Called once at start-up (and by tests
// that read scene files).
void registerAllTypes();
} // namespace canopy
