#include "engine/app/Application.h"

#include "engine/app/Director.h"
#include "engine/backend/Backend.h"

namespace engine {

namespace {
Application* current = nullptr;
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
    long frames = 0;
    double nextFrame = backend->now();
    while (!director->isEnded() && (maxFrames <= 0 || frames < maxFrames)) {
        const double now = backend->now();
        if (now < nextFrame) {
            backend->waitFor(nextFrame - now);
            continue;
        }
        // Frames keep to the interval's grid, so what a wait oversleeps is not lost on every frame;
        // after a stall longer than a frame the grid starts again from now.
        const double interval = director->getAnimationInterval();
        nextFrame += interval;
        if (nextFrame <= now) {
            nextFrame = now + interval;
        }
        director->tick(now);
        ++frames;
    }
    return 0;
}

}  // namespace engine
