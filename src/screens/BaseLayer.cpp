#include "screens/BaseLayer.h"

#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Scene.h"
#include "screens/panels/BasePanel.h"
#include "screens/panels/RHKeyBackListener.h"

namespace {

using Direction = engine::MenuHighlight::Direction;

// What a key does to the buttons of a panel or menu.
enum class ButtonKey { NONE, UP, DOWN, LEFT, RIGHT, PRESS, BACK };

ButtonKey buttonKeyOf(engine::KeyCode key) {
    switch (key) {
        case engine::KeyCode::UP_ARROW:
            return ButtonKey::UP;
        case engine::KeyCode::DOWN_ARROW:
            return ButtonKey::DOWN;
        case engine::KeyCode::LEFT_ARROW:
            return ButtonKey::LEFT;
        case engine::KeyCode::RIGHT_ARROW:
            return ButtonKey::RIGHT;
        case engine::KeyCode::ENTER:
        case engine::KeyCode::SPACE:
        case engine::KeyCode::PAD_A:
            return ButtonKey::PRESS;
        case engine::KeyCode::BACK:
        case engine::KeyCode::PAD_B:
            return ButtonKey::BACK;
        default:
            return ButtonKey::NONE;
    }
}

}  // namespace

void BaseLayer::onEnter() {
    engine::Layer::onEnter();
    if (!isKeyBackEnabled) {
        return;
    }
    auto* listener = engine::EventListenerKeyboard::create();
    listener->onKeyPressed = [this](engine::KeyCode key, engine::Event* event) {
        onKeyPressedHandle(key, event);
    };
    listener->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
        onKeyReleasedHandle(key, event);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
}

void BaseLayer::onExit() {
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    backKeyDown = engine::KeyCode::NONE;
    backKeyPanel.reset();
    ownHighlight.hide();
    engine::Layer::onExit();
}

engine::Node* BaseLayer::findOpenPanelNode() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running != nullptr ? running->getChildByTag(PANEL_TAG) : nullptr;
}

RHKeyBackListener* BaseLayer::findOpenPanel() {
    return dynamic_cast<RHKeyBackListener*>(findOpenPanelNode());
}

engine::MenuHighlight* BaseLayer::highlightFor(engine::Node* panel) {
    if (panel == nullptr) {
        return hasKeyButtons() ? &ownHighlight : nullptr;
    }
    auto* basePanel = dynamic_cast<BasePanel*>(panel);
    return basePanel != nullptr ? &basePanel->getKeyHighlight() : nullptr;
}

engine::MenuItem* BaseLayer::getHighlightedButton() const {
    engine::Node* panel = findOpenPanelNode();
    auto* basePanel = dynamic_cast<BasePanel*>(panel);
    if (basePanel != nullptr) {
        return basePanel->getKeyHighlight().getItem();
    }
    return panel == nullptr ? ownHighlight.getItem() : nullptr;
}

void BaseLayer::onKeyPressedHandle(engine::KeyCode key, engine::Event*) {
    // A button may take its panel away; it lives until the key is handled.
    engine::RefPtr<engine::Node> panel = findOpenPanelNode();
    const bool hasButtons = panel != nullptr || hasKeyButtons();
    // Without buttons to press, a controller's B is the layer's to use.
    const ButtonKey role = buttonKeyOf(key);
    const bool isBack = hasButtons ? role == ButtonKey::BACK : key == engine::KeyCode::BACK;
    if (isBack) {
        if (backKeyDown == engine::KeyCode::NONE) {
            backKeyDown = key;
            backKeyPanel = panel;
        }
        return;
    }
    if (!hasButtons) {
        onLayerKeyPressed(key);
        return;
    }
    if (panel != nullptr) {
        ownHighlight.hide();
    }
    engine::MenuHighlight* highlight = highlightFor(panel.get());
    if (highlight == nullptr) {
        return;
    }
    switch (role) {
        case ButtonKey::UP:
            highlight->move(Direction::UP);
            break;
        case ButtonKey::DOWN:
            highlight->move(Direction::DOWN);
            break;
        case ButtonKey::LEFT:
            highlight->move(Direction::LEFT);
            break;
        case ButtonKey::RIGHT:
            highlight->move(Direction::RIGHT);
            break;
        case ButtonKey::PRESS:
            highlight->press();
            break;
        default:
            return;
    }
    // A press may have opened a panel over the layer's own buttons.
    if (findOpenPanelNode() != nullptr) {
        ownHighlight.hide();
    }
}

void BaseLayer::onKeyReleasedHandle(engine::KeyCode key, engine::Event*) {
    if (backKeyDown == engine::KeyCode::NONE || key != backKeyDown) {
        onLayerKeyReleased(key);
        return;
    }
    const bool pressedHere = backKeyPanel.get() == findOpenPanelNode();
    backKeyDown = engine::KeyCode::NONE;
    backKeyPanel.reset();
    if (!pressedHere) {
        return;
    }
    if (RHKeyBackListener* panel = findOpenPanel()) {
        panel->onKeyBackHandle();
    } else {
        onLayerKeyBack();
    }
}

void BaseLayer::addFullScreenBackground(const std::string& file) {
    engine::Sprite* background = engine::Sprite::create(file);
    if (background == nullptr) {
        return;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    background->setPosition(window.width / 2, window.height / 2);
    const engine::Size image = background->getContentSize();
    // The size test prevents a division by zero. A 1080 by 1920 picture in a 1080 by 2400 window
    // is scaled by 1.25 to a width of 1350, so its sides run past the window.
    if (image.width > 0 && image.height > 0 && window.height / image.height > window.width / image.width) {
        background->setScale(window.height / image.height);
    }
    addChild(background);
}
