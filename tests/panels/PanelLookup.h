#pragma once

#include <string>
#include <vector>

#include "engine/nodes/Label.h"
#include "engine/scene/Node.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"

namespace panelstest {

// The node's children of type T, in child order.
template <class T>
std::vector<T*> childrenOf(const engine::Node* node) {
    std::vector<T*> found;
    for (engine::Node* child : node->getChildren()) {
        if (auto* typed = dynamic_cast<T*>(child)) {
            found.push_back(typed);
        }
    }
    return found;
}

// The items of the body's menus, menu by menu.
inline std::vector<std::vector<engine::MenuItem*>> menusOf(const engine::Node* body) {
    std::vector<std::vector<engine::MenuItem*>> menus;
    for (engine::Menu* menu : childrenOf<engine::Menu>(body)) {
        menus.push_back(childrenOf<engine::MenuItem>(menu));
    }
    return menus;
}

// The text on a factory-made button's normal image (or its first sub-item's, for a toggle).
inline std::string captionOf(const engine::MenuItem* item) {
    if (auto* image = dynamic_cast<const engine::MenuItemSprite*>(item)) {
        for (auto* label : childrenOf<engine::Label>(image->getNormalImage())) {
            return label->getString();
        }
    }
    return "";
}

// A label's text by the label's position among the node's labels.
inline std::vector<std::string> labelTexts(const engine::Node* node) {
    std::vector<std::string> texts;
    for (auto* label : childrenOf<engine::Label>(node)) {
        texts.push_back(label->getString());
    }
    return texts;
}

}  // namespace panelstest
