#pragma once
#include "app/Options.h"

namespace canopy::app {
// Sets the game up, runs it until it is asked to stop, and tears it down. Returns the exit code.
int runSession(const Options& options);
} // namespace canopy::app
