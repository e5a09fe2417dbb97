#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/MenuItem.h"

// Menu items under the node in child order (the items of a toggle are not listed apart).
inline std::vector<engine::MenuItem*> menuItemsIn(engine::Node* node) {
    std::vector<engine::MenuItem*> items;
    std::function<void(engine::Node*)> walk = [&](engine::Node* at) {
        for (engine::Node* child : at->getChildren()) {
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
