// app/stop_signals.h
// SIGTERM and SIGINT end a run the way its own end does: the runner stops after the frame
// in progress, and the app then flushes the preferences and writes the dump, headless as in
// a window. A second signal ends the process at once (its default action), for a run that
// does not stop.
#pragma once

namespace shipyard {

// Installs the handlers; call before anything else claims the signals (SDL leaves handlers
// it finds in place).
void catchStopSignals();
// The signal that asked the run to stop, or 0.
int stopSignal();

}  // namespace shipyard
