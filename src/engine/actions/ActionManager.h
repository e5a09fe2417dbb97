#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// Runs the actions of all nodes, in the order they were started. An action started during a frame
// is first stepped in the next frame; removal while stepping is safe.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void beginFrame();
    void update(float dt);

private:
    void compact();

    std::vector<RefPtr<Action>> _actions;
    std::unordered_set<const Node*> _pausedTargets;
    size_t _actionsAtFrameStart = 0;
    bool _needsCompact = false;
};

}  // namespace engine
