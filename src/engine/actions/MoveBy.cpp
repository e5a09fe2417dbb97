/*
 * Moves a node relative to where it is, allowing for moves made by others.
 */
#include "engine/actions/MoveBy.h"

#include "engine/base/Unowned.h"
#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return makeUnowned(new (std::nothrow) MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
    _previous = _start;
}

void MoveBy::update(float progress) {
    // If something else moved the node by 5 since the last update, the start shifts by 5 too.
    _start = _start + (_target->getPosition() - _previous);
    _previous = _start + _delta * progress;
    _target->setPosition(_previous);
}

}  // namespace engine
