#pragma once
// SIGTERM, SIGINT and SIGHUP end a session the way closing the window does: the frame loop stops,
// the progress is committed and every output is written, and the game exits 0. A second signal
// of the same kind while that happens ends the process at once, as the default would.
namespace canopy::app {

// Installs the handlers (replacing the windowing library's own, which do the same for two of them).
void catchQuitSignals();
// The number of the signal that asked the session to end, or 0.
int quitSignal();

} // namespace canopy::app
