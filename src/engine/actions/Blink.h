#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Hides and shows the node `times` times over the duration (each blink: hidden, then shown); the
// node's visibility before the action is restored when it ends.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;

private:
    Blink(float duration, unsigned times) : ActionInterval(duration), _times(times == 0 ? 1 : times) {}

    unsigned _times;
    bool _wasVisible = true;
};

}  // namespace engine
