#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

// Moves the node by `delta` over the duration. Moves add up: two at once, or a move of the node from
// elsewhere while this one runs, shift the path instead of being undone.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), _delta(delta) {}

    Vec2 _delta;
    Vec2 _start;
    Vec2 _previous;
};

}  // namespace engine
