#include "engine/app/Application.h"

#include "engine/app/Director.h"
#include "engine/backend/Backend.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

namespace {
Application* current = nullptr;

// Decoded images and upload buffers of a few megabytes come and go with every scene. glibc would
// raise its mapping threshold after the first is freed and keep the later ones on its heap, where
// freeing them does not give the memory back; a fixed threshold keeps each in a mapping of its own.
void keepLargeBuffersMapped() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
}  // namespace

Application::Application() {
    current = this;
    keepLargeBuffersMapped();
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
