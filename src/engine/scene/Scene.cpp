/*
 * Builds a scene as large as the director's window, with a centred anchor that serves scaling but
 * not placement.
 */
#include "engine/scene/Scene.h"

#include "engine/app/Director.h"
#include "engine/base/Unowned.h"

namespace engine {

Scene* Scene::create() {
    return makeUnownedInit(new (std::nothrow) Scene);
}

Scene::Scene() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
