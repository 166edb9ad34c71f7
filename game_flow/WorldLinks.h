#pragma once
// Connects the world to the runner and the score: the world declares what it needs (world/WorldLinks.h)
// and this, the top layer, answers it from the runner `Controller`.
namespace canopy {

// Installs the links once; they read the runner's instance at each call.
void installWorldLinks();

} // namespace canopy
