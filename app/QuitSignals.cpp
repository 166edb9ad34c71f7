/*
 * Signal handlers store the number of the caught signal, which quitSignal() returns.
 */
#include "app/QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace canopy::app {

namespace {
// This type can be written in a handler without the reader seeing half a value.
volatile std::sig_atomic_t caught = 0;

void onSignal(int sig) { caught = sig; }
} // namespace

void catchQuitSignals() {
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND; // the second one is not caught
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

int quitSignal() { return caught; }

} // namespace canopy::app
