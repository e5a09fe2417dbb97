#include "SoakWorld.h"

#include <functional>

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"
#include "screens/game/GameLayer.h"
#include "screens/panels/RHKeyBackListener.h"
#include "support/GameSingletons.h"

namespace {

engine::testing::HarnessOptions tallScreen() {
    engine::testing::HarnessOptions options;
    options.screenWidth = 750;
    options.screenHeight = 1624;
    return options;
}

}  // namespace

SoakWorld::SoakWorld() : _harness(tallScreen()) {
    _harness.launch(_app);
    _harness.frame();
}

SoakWorld::~SoakWorld() {
    engine::Director::getInstance()->end();
    _harness.frame();
    releaseGameSingletons();
}

engine::Scene* SoakWorld::scene() {
    return engine::Director::getInstance()->getRunningScene();
}

engine::Size SoakWorld::window() {
    return engine::Director::getInstance()->getWinSize();
}

GameLayer* SoakWorld::game() {
    engine::Scene* running = scene();
    if (running == nullptr) {
        return nullptr;
    }
    for (engine::Node* child : running->getChildren()) {
        if (auto* found = dynamic_cast<GameLayer*>(child)) {
            return found;
        }
    }
    return nullptr;
}

GameBoard* SoakWorld::board() {
    return game() != nullptr ? game()->getGameBoard() : nullptr;
}

std::vector<engine::Node*> SoakWorld::panels() {
    std::vector<engine::Node*> open;
    if (engine::Scene* running = scene()) {
        for (engine::Node* child : running->getChildren()) {
            if (child->getTag() == PANEL_TAG) {
                open.push_back(child);
            }
        }
    }
    return open;
}

std::vector<engine::MenuItem*> SoakWorld::itemsIn(engine::Node* node, bool intoPanels) {
    std::vector<engine::MenuItem*> items;
    std::function<void(engine::Node*)> walk = [&](engine::Node* at) {
        for (engine::Node* child : at->getChildren()) {
            if (!intoPanels && child->getTag() == PANEL_TAG) {
                continue;
            }
            if (auto* item = dynamic_cast<engine::MenuItem*>(child)) {
                items.push_back(item);
            } else {
                walk(child);
            }
        }
    };
    walk(node);
    return items;
}

engine::Vec2 SoakWorld::centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}
