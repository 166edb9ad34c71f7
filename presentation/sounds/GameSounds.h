#pragma once
namespace canopy {
// Gives the engine's sound bank every sound the game plays. Called once at start-up, before the
// bank is first built (registerAllTypes does it).
void registerGameSounds();
} // namespace canopy
