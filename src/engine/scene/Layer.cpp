/*
 * Sizes the layer to the director's window; its position places the unscaled corner, while the 0.5
 * anchor keeps scaling centred.
 */
#include "engine/scene/Layer.h"

#include "engine/app/Director.h"
#include "engine/base/Unowned.h"

namespace engine {

Layer* Layer::create() {
    return makeUnownedInit(new (std::nothrow) Layer);
}

Layer::Layer() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
