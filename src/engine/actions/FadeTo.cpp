#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo(duration, opacity);
    action->autorelease();
    return action;
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn(duration);
    action->autorelease();
    return action;
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut(duration);
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getOpacity();
}

void FadeTo::update(float progress) {
    const float value = float(_start) + (float(_end) - float(_start)) * progress;
    _target->setOpacity(static_cast<uint8_t>(std::lround(value)));
}

}  // namespace engine
