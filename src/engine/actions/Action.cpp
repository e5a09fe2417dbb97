#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

namespace {
// Frame times are floats: 9 frames of 1/60 s may add up a hair short of 0.15 s.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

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
    if (_elapsed + kTimeEpsilon >= _duration) {
        _done = true;
        update(1);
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
