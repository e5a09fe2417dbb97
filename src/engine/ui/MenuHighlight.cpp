#include "engine/ui/MenuHighlight.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace engine {

namespace {

Vec2 centreOf(const MenuItem* item) {
    const Size size = item->getContentSize();
    return item->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

Vec2 unit(MenuHighlight::Direction direction) {
    switch (direction) {
        case MenuHighlight::Direction::UP:
            return Vec2(0, 1);
        case MenuHighlight::Direction::DOWN:
            return Vec2(0, -1);
        case MenuHighlight::Direction::LEFT:
            return Vec2(-1, 0);
        case MenuHighlight::Direction::RIGHT:
            break;
    }
    return Vec2(1, 0);
}

bool isPressable(const MenuItem* item) {
    const auto* menu = dynamic_cast<const Menu*>(item->getParent());
    return item->isRunning() && item->isEnabled() && item->isVisibleAlongAncestors() && menu != nullptr &&
           menu->isEnabled();
}

}  // namespace

MenuHighlight::MenuHighlight(Node* root) : _root(root) {}

MenuHighlight::~MenuHighlight() {
    hide();
}

std::vector<MenuItem*> MenuHighlight::candidates() const {
    std::vector<MenuItem*> items = menuItemsUnder(_root);
    items.erase(
        std::remove_if(items.begin(), items.end(), [](const MenuItem* item) { return !isPressable(item); }),
        items.end());
    return items;
}

MenuItem* MenuHighlight::getItem() const {
    return isShown() ? _item.get() : nullptr;
}

bool MenuHighlight::isShown() const {
    // A finger may have pressed and let go of the button meanwhile, which shows it plain again.
    return _shown && _item && _item->isSelected() && isPressable(_item.get());
}

void MenuHighlight::select(MenuItem* item) {
    if (_shown && _item && _item.get() != item) {
        _item->unselected();
    }
    _item = item;
    _shown = true;
    item->selected();
}

void MenuHighlight::show() {
    const std::vector<MenuItem*> items = candidates();
    if (items.empty()) {
        hide();
        return;
    }
    const bool remembered = _item && std::find(items.begin(), items.end(), _item.get()) != items.end();
    select(remembered ? _item.get() : items.front());
}

void MenuHighlight::move(Direction direction) {
    if (!isShown()) {
        show();
        return;
    }
    const Vec2 from = centreOf(_item.get());
    const Vec2 towards = unit(direction);
    MenuItem* best = nullptr;
    float bestScore = 0;
    for (MenuItem* item : candidates()) {
        if (item == _item.get()) {
            continue;
        }
        const Vec2 d = centreOf(item) - from;
        const float along = d.x * towards.x + d.y * towards.y;
        const float across = std::fabs(d.x * towards.y - d.y * towards.x);
        if (along <= 0 || across > along) {
            continue;
        }
        // Nearer along the way first; a button off to the side counts as farther.
        const float score = along + 2 * across;
        if (best == nullptr || score < bestScore) {
            best = item;
            bestScore = score;
        }
    }
    if (best != nullptr) {
        select(best);
    }
}

void MenuHighlight::press() {
    if (!isShown()) {
        show();
        return;
    }
    // As a tap: the button lets go, then acts. It may take its menu or the whole screen away.
    RefPtr<MenuItem> item = _item;
    item->unselected();
    item->activate();
    if (_item == item && isPressable(item.get())) {
        item->selected();
    } else if (_item == item) {
        _item.reset();
        _shown = false;
    }
}

void MenuHighlight::hide() {
    if (_shown && _item) {
        _item->unselected();
    }
    _shown = false;
}

}  // namespace engine
