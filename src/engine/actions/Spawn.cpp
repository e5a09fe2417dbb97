/*
 * Runs actions side by side, giving each unfinished part the same dt. The group is done once no
 * part is left running, and its length is that of the longest part.
 */
#include "engine/actions/Spawn.h"

#include "engine/base/Unowned.h"

#include <algorithm>

namespace engine {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    float duration = 0;
    for (FiniteTimeAction* action : actions) {
        if (action != nullptr) {
            kept.emplace_back(action);
            duration = std::max(duration, action->getDuration());
        }
    }
    return makeUnowned(new (std::nothrow) Spawn(std::move(kept), duration));
}

void Spawn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    for (auto& action : _actions) {
        action->startWithTarget(target);
    }
}

double Spawn::advance(double dt) {
    _elapsed += dt;
    bool allDone = true;
    for (auto& action : _actions) {
        // A shorter part that ended in an earlier step must not be advanced or stopped again.
        if (action->isDone()) {
            continue;
        }
        action->advance(dt);
        if (action->isDone()) {
            action->stop();
        } else {
            allDone = false;
        }
        // A part may have removed the node or this action, so the remaining parts are left alone.
        if (!isActive()) {
            return 0;
        }
    }
    if (!allDone) {
        return 0;
    }
    _done = true;
    // Left-over time is measured against the longest part: with parts of 0.25 and 0.5, ending at
    // 0.625 returns 0.125.
    return std::max(0.0, _elapsed - _duration);
}

void Spawn::setActive(bool active) {
    FiniteTimeAction::setActive(active);
    for (auto& action : _actions) {
        action->setActive(active);
    }
}

}  // namespace engine
