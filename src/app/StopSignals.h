#pragma once

#include "engine/backend/headless/HeadlessBackend.h"

namespace app {

// Without a window nothing turns SIGINT or SIGTERM (as Ctrl-C and `timeout` send) into the end of the
// run, as SDL does for a window, and the run would die with what it made for itself, such as a
// replay's temporary data folder. Once these are caught, either signal ends the run at its next frame
// as closing the window does.
void catchStopSignals();
bool stopSignalled();

// The program's backend without a window: it reads no input but the stop signals.
class HeadlessProgramBackend : public engine::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    bool pumpEvents(engine::Director&) override { return !stopSignalled(); }
};

}  // namespace app
