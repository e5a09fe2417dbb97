/*
 * Holds a group of finite actions through owning references and presents them as one finite
 * action, whose duration is handed in at construction and not worked out there.
 */
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

// Runs actions together; done when the longest is.
class Spawn : public FiniteTimeAction {
public:
    // Null entries are skipped.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... Actions>
    static Spawn* create(FiniteTimeAction* first, Actions*... rest) {
        // The casts give the braced list one element type, so derived actions of different classes
        // can be mixed in one call.
        return create({first, static_cast<FiniteTimeAction*>(rest)...});
    }

    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    void setActive(bool active) override;

private:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
        : FiniteTimeAction(duration), _actions(std::move(actions)) {}

    std::vector<RefPtr<FiniteTimeAction>> _actions;
    double _elapsed = 0;
};

}  // namespace engine
