#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

// A button of a menu: the menu selects it while a finger is on it and activates it when the finger is
// lifted on it. Centred on its position.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr);

    void setCallback(Callback callback) { _callback = std::move(callback); }
    // Runs the callback with the item as sender, when enabled.
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // The item's area in its parent's space.
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem();

private:
    Callback _callback;
    bool _selected = false;
    bool _enabled = true;
};

// The menu items under `node` in child order; the items inside an item (a toggle's) are not listed apart.
std::vector<MenuItem*> menuItemsUnder(Node* node);

}  // namespace engine
