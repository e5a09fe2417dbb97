/*
 * Blinks a node by cutting progress into equal slices, and puts back the visibility noted at the
 * start.
 */
#include "engine/actions/Blink.h"

#include <cmath>

#include "engine/base/Unowned.h"
#include "engine/scene/Node.h"

namespace engine {

Blink* Blink::create(float duration, unsigned times) {
    return makeUnowned(new (std::nothrow) Blink(duration, times));
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _wasVisible = target->isVisible();
}

void Blink::update(float progress) {
    if (progress >= 1) {
        _target->setVisible(_wasVisible);
        return;
    }
    // Each blink: the first half hidden, the second half shown.
    const float slice = 1.0f / float(_times);
    const float within = std::fmod(progress, slice);
    // With 2 blinks a slice is 0.5: progress 0.6 is 0.1 into it, so hidden; 0.8 is 0.3 in, so
    // shown.
    _target->setVisible(within >= slice / 2);
}

void Blink::stop() {
    _target->setVisible(_wasVisible);
    ActionInterval::stop();
}

}  // namespace engine
