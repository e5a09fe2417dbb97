/*
 * Fades a node in a straight line from the opacity it has at the start; FadeIn and FadeOut only
 * fix the end value.
 */
#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/base/Unowned.h"
#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return makeUnowned(new (std::nothrow) FadeTo(duration, opacity));
}

FadeIn* FadeIn::create(float duration) {
    return makeUnowned(new (std::nothrow) FadeIn(duration));
}

FadeOut* FadeOut::create(float duration) {
    return makeUnowned(new (std::nothrow) FadeOut(duration));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getOpacity();
}

void FadeTo::update(float progress) {
    const float value = float(_start) + (float(_end) - float(_start)) * progress;
    // Rounds instead of cutting off: from 0 to 255, progress 0.5 gives 127.5 and sets 128.
    _target->setOpacity(static_cast<uint8_t>(std::lround(value)));
}

}  // namespace engine
