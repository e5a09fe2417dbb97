#include "engine/app/Application.h"

#include "engine/app/Director.h"
#include "engine/app/FramePacer.h"
#include "engine/backend/Backend.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <optional>
#endif

namespace engine {

namespace {

Application* current = nullptr;

#if defined(__EMSCRIPTEN__)
// A display callback this much of an interval early still takes the frame: callbacks of a display at
// the frame rate come a little early or late, and one faster than it (90, 120 Hz) is skipped between.
constexpr double kEarlyFraction = 0.25;

std::optional<FramePacer> browserPacer;

void browserFrame() {
    Director* director = Director::getInstance();
    const double now = director->getBackend()->now();
    const double interval = director->getAnimationInterval();
    if (browserPacer->takeIfDue(now, interval, interval * kEarlyFraction)) {
        director->tick(now);
    }
}
#endif

}  // namespace

Application::Application() {
    current = this;
}

Application::~Application() {
    if (current == this) {
        current = nullptr;
    }
}

Application* Application::getInstance() {
    return current;
}

int Application::run(long maxFrames) {
    if (!applicationDidFinishLaunching()) {
        return 1;
    }
    Director* director = Director::getInstance();
    Backend* backend = director->getBackend();
#if defined(__EMSCRIPTEN__)
    // The browser owns the loop: frames come from its display callback once this returns, for as long
    // as the page lives.
    (void)maxFrames;
    browserPacer.emplace(backend->now());
    emscripten_set_main_loop(&browserFrame, 0, false);
#else
    long frames = 0;
    FramePacer pacer(backend->now());
    while (!director->isEnded() && (maxFrames <= 0 || frames < maxFrames)) {
        const double now = backend->now();
        if (const double wait = pacer.untilDue(now); wait > 0) {
            // Input between frames is answered at once, in a frame of no time: its change is shown
            // now, while the game's clock, its timers and the frames due stay on the grid.
            if (backend->waitForInput(wait)) {
                director->mainLoop(0);
            }
            continue;
        }
        pacer.take(now, director->getAnimationInterval());
        director->tick(now);
        ++frames;
    }
#endif
    return 0;
}

}  // namespace engine
