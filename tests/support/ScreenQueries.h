#pragma once

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"

// Finding what is on screen, for fixtures and players that touch it where it lies (menu items:
// support/MenuItems.h).
namespace screen {

inline engine::Scene* scene() {
    return engine::Director::getInstance()->getRunningScene();
}

// The running scene's first child of that type, or nullptr.
template <class Layer>
Layer* layer() {
    engine::Scene* running = scene();
    if (running == nullptr) {
        return nullptr;
    }
    for (engine::Node* child : running->getChildren()) {
        if (auto* found = dynamic_cast<Layer*>(child)) {
            return found;
        }
    }
    return nullptr;
}

inline engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

}  // namespace screen
