#pragma once

#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/MenuItem.h"

// Menu items under the node in child order (the items of a toggle are not listed apart).
inline std::vector<engine::MenuItem*> menuItemsIn(engine::Node* node) {
    return engine::menuItemsUnder(node);
}
