/*
 * Turns one touch at a time into selecting and activating menu items. The listener is built once
 * in initWithArray and registered only between onEnter and onExit. A touch that begins on an item
 * sets _tracking, moves shift the selection to whatever item is under the finger, and the end
 * activates it. _selectedItem is a plain pointer, so each path that ends a touch or removes the
 * item must clear it.
 */
#include "engine/ui/Menu.h"

#include "engine/app/Director.h"
#include "engine/base/Unowned.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/ui/MenuItem.h"

namespace engine {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return makeUnowned(new (std::nothrow) Menu, [&](Menu* menu) { return menu->initWithArray(items); });
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    const Size win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    setCascadeOpacityEnabled(true);
    for (MenuItem* item : items) {
        addChild(item);
    }
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    // The handlers capture this without holding a share of the menu, so they rely on onExit to
    // take the listener out.
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    return true;
}

void Menu::onEnter() {
    Layer::onEnter();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(),
                                                                                          this);
}

// With the listener gone, no end or cancel arrives for a touch in progress. The selection and
// _tracking are therefore reset here; a _tracking left true would make the menu refuse every touch
// after it enters again.
void Menu::onExit() {
    Director::getInstance()->getEventDispatcher()->removeEventListener(_listener.get());
    if (_selectedItem != nullptr) {
        _selectedItem->unselected();
        _selectedItem = nullptr;
    }
    _tracking = false;
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // The child may be destroyed by the removal, so the pointer is dropped first. _tracking stays
    // set, as the finger is still down and its end will clear it.
    if (child != nullptr && child == _selectedItem) {
        _selectedItem = nullptr;
    }
    Layer::removeChild(child, cleanup);
}

std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> result;
    for (Node* child : getChildren()) {
        if (auto* item = dynamic_cast<MenuItem*>(child)) {
            result.push_back(item);
        }
    }
    return result;
}

MenuItem* Menu::itemAt(const Vec2& worldPoint) const {
    const auto& children = getChildren();
    // Walks the children backwards, so the later one wins where two overlap. Hidden and disabled
    // items are passed over and do not block an item beneath them.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item == nullptr || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        const Vec2 local = item->convertToNodeSpace(worldPoint);
        const Size size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // While one finger is tracked, a second is refused, so the two cannot fight over
    // _selectedItem.
    if (_tracking || !_enabled || !isVisibleAlongAncestors()) {
        return false;
    }
    _selectedItem = itemAt(touch->getLocation());
    if (_selectedItem == nullptr) {
        return false;
    }
    _tracking = true;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    // Null when the finger has slid off the items; sliding back on selects again. Pressing A and
    // sliding to B leaves B selected, and lifting there activates B.
    MenuItem* current = itemAt(touch->getLocation());
    if (current == _selectedItem) {
        return;
    }
    if (_selectedItem != nullptr) {
        _selectedItem->unselected();
    }
    _selectedItem = current;
    if (_selectedItem != nullptr) {
        _selectedItem->selected();
    }
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    // Activating an item may remove the menu or the item, so both are held until the method
    // returns. The touch state is cleared beforehand, so that an onExit during the call finds
    // nothing left to unselect.
    RefPtr<Menu> keep(this);
    _tracking = false;
    MenuItem* item = _selectedItem;
    _selectedItem = nullptr;
    if (item == nullptr) {
        return;
    }
    RefPtr<MenuItem> keepItem(item);
    item->unselected();
    // Only a release on the item that was pressed counts.
    if (itemAt(touch->getLocation()) == item) {
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch*, Event*) {
    _tracking = false;
    if (_selectedItem != nullptr) {
        _selectedItem->unselected();
        _selectedItem = nullptr;
    }
}

// Centres the row on x 0, using scaled widths. Widths 40 and 60 with padding 10 total 110, since
// starting at -padding cancels the surplus gap; the row runs from -55 to 55 with positions -35 and
// 25. Hidden items take up room too.
void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<MenuItem*> all = items();
    float width = -padding;
    for (MenuItem* item : all) {
        width += item->getContentSize().width * item->getScaleX() + padding;
    }
    float x = -width / 2;
    for (MenuItem* item : all) {
        const float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

// Stacks downwards from the top, so the first item is highest. Two items 20 high with padding 10
// total 50 and get y 15 and -15.
void Menu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<MenuItem*> all = items();
    float height = -padding;
    for (MenuItem* item : all) {
        height += item->getContentSize().height * item->getScaleY() + padding;
    }
    float y = height / 2;
    for (MenuItem* item : all) {
        const float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

}  // namespace engine
