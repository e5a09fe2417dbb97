/*
 * Holds the running actions in one list and steps them by frame. Removal only clears an action's
 * active mark; the entry stays until compact erases it at the end of update, so positions do not
 * shift during the loop. beginFrame must come before the frame's other work, since the size it
 * records limits which actions update steps.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    for (auto& action : _actions) {
        action->setActive(false);
    }
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    // An active action is refused, so one object cannot run on two nodes or appear twice as
    // running.
    if (action == nullptr || target == nullptr || action->isActive()) {
        return;
    }
    _actions.emplace_back(action);
    // Set before the start, because composite actions check this mark while stepping.
    action->setActive(true);
    if (paused) {
        _pausedTargets.insert(target);
    }
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (action != nullptr && action->isActive()) {
        action->setActive(false);
        _needsCompact = true;
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (auto& action : _actions) {
        if (action->isActive() && action->getTarget() == target) {
            action->setActive(false);
            _needsCompact = true;
        }
    }
    // The set holds plain pointers, so a leftover entry could pause a later node at the same
    // address.
    _pausedTargets.erase(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    removeAction(getActionByTag(tag, target));
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    // Untagged actions all carry this value, so a search for it would match an arbitrary one.
    if (tag == Action::INVALID_TAG) {
        return nullptr;
    }
    for (const auto& action : _actions) {
        if (action->isActive() && action->getTarget() == target && action->getTag() == tag) {
            return action.get();
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return size_t(std::count_if(_actions.begin(), _actions.end(), [target](const RefPtr<Action>& a) {
        return a->isActive() && a->getTarget() == target;
    }));
}

void ActionManager::pauseTarget(Node* target) {
    _pausedTargets.insert(target);
}

void ActionManager::resumeTarget(Node* target) {
    _pausedTargets.erase(target);
}

void ActionManager::beginFrame() {
    _actionsAtFrameStart = _actions.size();
}

void ActionManager::update(float dt) {
    // With 3 actions at frame start and a fourth added since, only the first 3 are stepped.
    const size_t count = std::min(_actionsAtFrameStart, _actions.size());
    for (size_t i = 0; i < count; ++i) {
        // Shares for the step: a call inside may remove the node from the tree or stop this action.
        RefPtr<Action> action = _actions[i];
        if (!action->isActive() || _pausedTargets.count(action->getTarget()) != 0) {
            continue;
        }
        // Keeps the node alive until the step and stop are over, even if a callback removes it.
        RefPtr<Node> target(action->getTarget());
        action->step(dt);
        // An action removed during its own step is no longer active and gets no stop call.
        if (action->isActive() && action->isDone()) {
            action->setActive(false);
            _needsCompact = true;
            action->stop();
        }
    }
    compact();
    _actionsAtFrameStart = _actions.size();
}

void ActionManager::compact() {
    if (!_needsCompact) {
        return;
    }
    _needsCompact = false;
    _actions.erase(std::remove_if(_actions.begin(), _actions.end(),
                                  [](const RefPtr<Action>& a) { return !a->isActive(); }),
                   _actions.end());
}

}  // namespace engine
