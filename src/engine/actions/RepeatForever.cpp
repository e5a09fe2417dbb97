/*
 * Loops one action by stopping and restarting it within a step, so that laps do not drift from the
 * clock.
 */
#include "engine/actions/RepeatForever.h"

#include "engine/base/Unowned.h"

namespace engine {

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (action == nullptr) {
        return nullptr;
    }
    return makeUnowned(new (std::nothrow) RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    double left = _inner->advance(dt);
    // With a lap of 0.25, a step of 0.625 finishes two laps and puts 0.125 into the third. Removal
    // from inside a lap ends the loop.
    while (_inner->isDone() && isActive()) {
        _inner->stop();
        _inner->startWithTarget(_target);
        // An action of no length runs once per frame, not endlessly.
        if (_inner->getDuration() <= 0 || left <= 0) {
            break;
        }
        left = _inner->advance(left);
    }
}

void RepeatForever::setActive(bool active) {
    Action::setActive(active);
    _inner->setActive(active);
}

}  // namespace engine
