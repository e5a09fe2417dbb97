#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Restarts its action whenever it ends, carrying over the left-over time; never done.
class RepeatForever : public Action {
public:
    // None when `action` is null.
    static RepeatForever* create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void setActive(bool active) override;

private:
    explicit RepeatForever(FiniteTimeAction* action) : _inner(action) {}

    RefPtr<FiniteTimeAction> _inner;
};

}  // namespace engine
