#include "SoakWorld.h"

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"
#include "screens/game/GameLayer.h"
#include "screens/panels/RHKeyBackListener.h"
#include "support/GameSingletons.h"
#include "support/MenuItems.h"
#include "support/ScreenQueries.h"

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
    return screen::scene();
}

engine::Size SoakWorld::window() {
    return engine::Director::getInstance()->getWinSize();
}

GameLayer* SoakWorld::game() {
    return screen::layer<GameLayer>();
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
    if (intoPanels) {
        return menuItemsIn(node);
    }
    // Panels lie on the scene itself, so leaving them out is a matter of the top level only.
    std::vector<engine::MenuItem*> items;
    for (engine::Node* child : node->getChildren()) {
        if (child->getTag() == PANEL_TAG) {
            continue;
        }
        if (auto* item = dynamic_cast<engine::MenuItem*>(child)) {
            items.push_back(item);
        } else {
            const std::vector<engine::MenuItem*> below = menuItemsIn(child);
            items.insert(items.end(), below.begin(), below.end());
        }
    }
    return items;
}

engine::Vec2 SoakWorld::centreOf(const engine::Node* node) {
    return screen::centreOf(node);
}
