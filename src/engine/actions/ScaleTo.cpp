/*
 * Scales a node in a straight line on each axis, from the scale read at the start, so a rerun
 * begins from the node's scale at that time.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/base/Unowned.h"
#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return makeUnowned(new (std::nothrow) ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float progress) {
    if (progress >= 1) {
        // Sets the end values directly, so float rounding cannot leave the scale slightly off.
        _target->setScale(_endX, _endY);
        return;
    }
    _target->setScale(_startX + (_endX - _startX) * progress, _startY + (_endY - _startY) * progress);
}

}  // namespace engine
