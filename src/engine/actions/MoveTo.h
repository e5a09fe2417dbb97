#pragma once

#include "engine/actions/MoveBy.h"

namespace engine {

// Moves the node to `position` over the duration.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;

private:
    MoveTo(float duration, const Vec2& position) : MoveBy(duration, Vec2()), _end(position) {}

    Vec2 _end;
};

}  // namespace engine
