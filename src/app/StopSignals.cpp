#include "app/StopSignals.h"

#include <csignal>

namespace app {

namespace {

volatile std::sig_atomic_t g_stopSignalled = 0;

void noteStopSignal(int) {
    g_stopSignalled = 1;
}

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction before {};
        // A signal the program was started to ignore (a shell's background job) stays ignored.
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            sigaction(signal, &action, nullptr);
        }
    }
}

bool stopSignalled() {
    return g_stopSignalled != 0;
}

}  // namespace app
