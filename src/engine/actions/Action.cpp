/*
 * Keeps time for actions: starting one clears its done mark and elapsed time, so the same object
 * can run again.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/base/FrameTime.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    _target = target;
}

void Action::stop() {}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
}

double ActionInterval::advance(double dt) {
    if (_done) {
        return dt;
    }
    _elapsed += dt;
    if (_elapsed + kFrameTimeEpsilon >= _duration) {
        _done = true;
        update(1);
        // With duration 1, elapsed 1.25 leaves 0.25 for the caller; the clamp covers ending
        // slightly early within the epsilon.
        return std::max(0.0, _elapsed - _duration);
    }
    update(float(_elapsed / _duration));
    return 0;
}

double ActionInstant::advance(double dt) {
    if (!_done) {
        _done = true;
        execute();
    }
    return dt;
}

}  // namespace engine
