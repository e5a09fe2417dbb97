/*
 * Turns an absolute goal into a MoveBy delta.
 */
#include "engine/actions/MoveTo.h"

#include "engine/base/Unowned.h"
#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return makeUnowned(new (std::nothrow) MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs the start position that MoveBy has just read, so it must follow that call.
    _delta = _end - _start;
}

}  // namespace engine
