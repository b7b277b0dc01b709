// app/stop_signals.cpp
#include "app/stop_signals.h"

#include <csignal>

namespace shipyard {
namespace {

volatile std::sig_atomic_t g_stop = 0;

void onStop(int signal) { g_stop = signal; }

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;   // the second one is not caught
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int stopSignal() { return g_stop; }

}  // namespace shipyard
