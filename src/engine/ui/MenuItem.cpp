#include "engine/ui/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem;
    item->setCallback(std::move(callback));
    item->autorelease();
    return item;
}

MenuItem::MenuItem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
}

void MenuItem::activate() {
    if (_enabled && _callback) {
        // The callback may remove the item; keep it alive for the call.
        RefPtr<MenuItem> keep(this);
        Callback callback = _callback;
        callback(this);
    }
}

}  // namespace engine
