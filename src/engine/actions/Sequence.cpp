/*
 * Chains actions by advancing the current one and passing its unused time to the next, so one step
 * may finish several. Each part is started only when its turn comes, and so reads the node as the
 * earlier parts left it.
 */
#include "engine/actions/Sequence.h"

#include "engine/base/Unowned.h"

namespace engine {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    float duration = 0;
    for (FiniteTimeAction* action : actions) {
        if (action != nullptr) {
            kept.emplace_back(action);
            duration += action->getDuration();
        }
    }
    return makeUnowned(new (std::nothrow) Sequence(std::move(kept), duration));
}

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _current = 0;
    if (!_actions.empty()) {
        _actions[0]->startWithTarget(target);
    }
}

double Sequence::advance(double dt) {
    while (_current < _actions.size()) {
        FiniteTimeAction& action = *_actions[_current];
        // With parts of 0.25 and 0.5, a first step of 0.375 ends the first and gives 0.125 to the
        // second.
        dt = action.advance(dt);
        if (!action.isDone()) {
            return 0;
        }
        action.stop();
        // A call inside may have stopped this sequence (for example by removing its node).
        if (!isActive()) {
            return 0;
        }
        if (++_current < _actions.size()) {
            _actions[_current]->startWithTarget(_target);
        }
    }
    // An empty sequence gets here at once and returns the whole dt.
    _done = true;
    return dt;
}

void Sequence::setActive(bool active) {
    FiniteTimeAction::setActive(active);
    for (auto& action : _actions) {
        // Parts that are composites check their own mark, and would stop early if it were not set.
        action->setActive(active);
    }
}

}  // namespace engine
