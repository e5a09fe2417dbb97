/*
 * Holds a list of items by reference but attaches only the one at the current index as a child;
 * changing the index swaps that child and takes over its size. The pressed state goes to the shown
 * item alone, while the enabled state goes to every item in the list, shown or not.
 */
#include "engine/ui/MenuItemToggle.h"

#include "engine/base/Unowned.h"

namespace engine {

MenuItemToggle* MenuItemToggle::createWithCallback(Callback callback, const std::vector<MenuItem*>& items) {
    return makeUnowned(new (std::nothrow) MenuItemToggle, [&](MenuItemToggle* toggle) {
        if (!toggle->init()) {
            return false;
        }
        toggle->setCallback(std::move(callback));
        for (MenuItem* item : items) {
            toggle->addSubItem(item);
        }
        toggle->setSelectedIndex(0);
        return true;
    });
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (item != nullptr) {
        _items.emplace_back(item);
        if (_items.size() == 1) {
            setSelectedIndex(0);
        }
    }
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return _index < _items.size() ? _items[_index].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= _items.size()) {
        return;
    }
    // The old item is detached without cleanup since it may be shown again, and _items keeps it
    // alive meanwhile. The parent test covers the first call, when nothing is attached yet.
    if (MenuItem* current = getSelectedItem(); current != nullptr && current->getParent() == this) {
        removeChild(current, false);
    }
    _index = index;
    MenuItem* item = _items[index].get();
    const Size size = item->getContentSize();
    setContentSize(size);
    item->setPosition(size.width / 2, size.height / 2);
    addChild(item);
}

void MenuItemToggle::activate() {
    if (isEnabled() && !_items.empty()) {
        // Wraps round: with three items, index 2 gives (2 + 1) % 3 = 0.
        setSelectedIndex((_index + 1) % unsigned(_items.size()));
    }
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) {
        item->selected();
    }
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) {
        item->unselected();
    }
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (auto& item : _items) {
        item->setEnabled(enabled);
    }
}

}  // namespace engine
