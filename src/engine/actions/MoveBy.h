#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

// Moves the node by `delta` over the duration.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), _delta(delta) {}

    Vec2 _delta;
    Vec2 _start;
};

}  // namespace engine
