/*
 * Keeps up to three images as children and makes at most one visible, according to the enabled and
 * selected flags held by the base class. Replacing an image or setting a flag ends in
 * showCurrentImage, so the visible child follows the state. The base class must update its flag
 * first, because the choice reads it back.
 */
#include "engine/ui/MenuItemSprite.h"

#include "engine/base/Unowned.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    return makeUnowned(new (std::nothrow) MenuItemSprite, [&](MenuItemSprite* item) {
        return item->initWithImages(normal, selected, disabled, std::move(callback));
    });
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!init()) {
        return false;
    }
    setCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Setting the same node again must stop here: the removal below would clean up, and could
    // destroy, the very node about to be added.
    if (image == slot) {
        return;
    }
    if (slot != nullptr) {
        removeChild(slot, true);
    }
    slot = image;
    if (image != nullptr) {
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
        addChild(image);
    }
    showCurrentImage();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(_normal, image);
    setContentSize(_normal != nullptr ? _normal->getContentSize() : Size());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(_selected, image);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(_disabled, image);
}

void MenuItemSprite::showCurrentImage() {
    Node* shown = _normal;
    // Disabled wins over selected: an item that is both shows the disabled image, or the normal
    // one if there is none, but not the selected one.
    if (!isEnabled() && _disabled != nullptr) {
        shown = _disabled;
    } else if (isEnabled() && isSelected() && _selected != nullptr) {
        shown = _selected;
    }
    for (Node* image : {_normal, _selected, _disabled}) {
        if (image != nullptr) {
            image->setVisible(image == shown);
        }
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    showCurrentImage();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    showCurrentImage();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    showCurrentImage();
}

}  // namespace engine
