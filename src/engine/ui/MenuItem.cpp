/*
 * Builds plain buttons, runs their callbacks while they are enabled, and collects the buttons
 * found at any depth below a node.
 */
#include "engine/ui/MenuItem.h"

#include "engine/base/Unowned.h"

namespace engine {

MenuItem* MenuItem::create(Callback callback) {
    return makeUnowned(new (std::nothrow) MenuItem, [&](MenuItem* item) {
        item->setCallback(std::move(callback));
        return item->init();
    });
}

MenuItem::MenuItem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
}

void MenuItem::activate() {
    if (_enabled && _callback) {
        // The callback may remove the item; keep it alive for the call.
        RefPtr<MenuItem> keep(this);
        // Calling a copy keeps the running function alive if the callback replaces itself through
        // setCallback.
        Callback callback = _callback;
        callback(this);
    }
}

std::vector<MenuItem*> menuItemsUnder(Node* node) {
    std::vector<MenuItem*> items;
    for (Node* child : node->getChildren()) {
        if (auto* item = dynamic_cast<MenuItem*>(child)) {
            items.push_back(item);
        } else {
            // Depth-first: the items below a plain node take that node's place in the order.
            const std::vector<MenuItem*> below = menuItemsUnder(child);
            items.insert(items.end(), below.begin(), below.end());
        }
    }
    return items;
}

}  // namespace engine
