/*
 * Builds the row flash as a node the size of its single sprite; the sprite carries the animation,
 * and its last step calls back into the node to detach it.
 */
#include "toolkit/RowClearEffect.h"

#include <new>

#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Unowned.h"
#include "engine/nodes/Sprite.h"

RowClearEffect* RowClearEffect::create() {
    return engine::makeUnownedInit(new (std::nothrow) RowClearEffect());
}

RowClearEffect::~RowClearEffect() = default;

bool RowClearEffect::init() {
    if (!engine::Node::init()) {
        return false;
    }
    engine::Sprite* light = engine::Sprite::createWithSpriteFrameName("special_light.png");
    if (!light) {
        return false;
    }
    const engine::Size size = light->getContentSize();
    addChild(light, 3);
    light->setPosition(engine::Vec2(0.5f * size.width, 0.5f * size.height));
    setContentSize(size);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    light->setScaleX(0.3f);
    // The spawn lasts as long as its longer part: the light is gone after 0.2 s, but the callback
    // waits for the widening to end at 0.3 s.
    light->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.3f, 1.0f), engine::FadeOut::create(0.2f)),
        engine::CallFunc::create([this] { removeSelf(); })));
    return true;
}

void RowClearEffect::removeSelf() {
    // Without a parent there is nothing to leave, so a second call does nothing.
    if (getParent()) {
        removeFromParent();
    }
}
