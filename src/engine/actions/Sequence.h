#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

// Runs actions one after another; time left over when one ends goes to the next.
class Sequence : public FiniteTimeAction {
public:
    // Null entries are skipped.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... Actions>
    static Sequence* create(FiniteTimeAction* first, Actions*... rest) {
        return create({first, static_cast<FiniteTimeAction*>(rest)...});
    }

    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    void setActive(bool active) override;

private:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
        : FiniteTimeAction(duration), _actions(std::move(actions)) {}

    std::vector<RefPtr<FiniteTimeAction>> _actions;
    size_t _current = 0;
};

}  // namespace engine
