/*
 * Wraps a label node in a button, scaling the whole item while it is selected and recolouring the
 * label when the enabled state changes.
 */
#include "engine/ui/MenuItemLabel.h"

#include "engine/base/Unowned.h"

namespace engine {

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback) {
    if (label == nullptr) {
        return nullptr;
    }
    return makeUnowned(new (std::nothrow) MenuItemLabel, [&](MenuItemLabel* item) {
        if (!item->init()) {
            return false;
        }
        item->setCallback(std::move(callback));
        item->_label = label;
        // Read once here; enabling the item again restores this colour, not one set on the label
        // later.
        item->_enabledColor = label->getColor();
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(0, 0);
        item->addChild(label);
        item->setContentSize(label->getContentSize());
        return true;
    });
}

void MenuItemLabel::selected() {
    // Only the first call records the scale; a repeat would save the zoomed value and grow 1 to
    // 1.2 to 1.44.
    if (!isSelected()) {
        _originalScale = getScale();
        setScale(_originalScale * kSelectedZoom);
    }
    MenuItem::selected();
}

void MenuItemLabel::unselected() {
    if (isSelected()) {
        setScale(_originalScale);
    }
    MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled) {
    if (enabled != isEnabled()) {
        _label->setColor(enabled ? _enabledColor : _disabledColor);
    }
    MenuItem::setEnabled(enabled);
}

}  // namespace engine
