#include "screens/BaseLayer.h"

#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Scene.h"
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
    ownHighlight.clear();
    panelHighlight.clear();
    engine::Layer::onExit();
}

engine::Node* BaseLayer::findOpenPanelNode() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running != nullptr ? running->getChildByTag(PANEL_TAG) : nullptr;
}

RHKeyBackListener* BaseLayer::findOpenPanel() {
    return dynamic_cast<RHKeyBackListener*>(findOpenPanelNode());
}

engine::MenuItem* BaseLayer::getHighlightedButton() const {
    engine::MenuItem* onPanel = panelHighlight.getItem();
    return onPanel != nullptr ? onPanel : ownHighlight.getItem();
}

void BaseLayer::onKeyPressedHandle(engine::KeyCode key, engine::Event*) {
    engine::Node* panel = findOpenPanelNode();
    engine::Node* buttons = panel != nullptr ? panel : getKeyButtons();
    // Without buttons to press, a controller's B is the layer's to use.
    const bool isBack =
        buttons != nullptr ? buttonKeyOf(key) == ButtonKey::BACK : key == engine::KeyCode::BACK;
    if (isBack) {
        if (backKeyDown == engine::KeyCode::NONE) {
            backKeyDown = key;
            backKeyPanel = panel;
        }
        return;
    }
    if (buttons == nullptr) {
        onLayerKeyPressed(key);
        return;
    }
    onButtonKey(panel, buttons, key);
}

void BaseLayer::onButtonKey(engine::Node* panel, engine::Node* buttons, engine::KeyCode key) {
    if (panel != nullptr) {
        ownHighlight.hide();
    } else {
        panelHighlight.clear();
    }
    engine::MenuHighlight& highlight = panel != nullptr ? panelHighlight : ownHighlight;
    switch (buttonKeyOf(key)) {
        case ButtonKey::UP:
            highlight.move(buttons, Direction::UP);
            break;
        case ButtonKey::DOWN:
            highlight.move(buttons, Direction::DOWN);
            break;
        case ButtonKey::LEFT:
            highlight.move(buttons, Direction::LEFT);
            break;
        case ButtonKey::RIGHT:
            highlight.move(buttons, Direction::RIGHT);
            break;
        case ButtonKey::PRESS:
            highlight.press(buttons);
            break;
        default:
            return;
    }
    // A press may have opened a panel over the layer's own buttons.
    if (panel == nullptr && findOpenPanelNode() != nullptr) {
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
    if (image.width > 0 && image.height > 0 && window.height / image.height > window.width / image.width) {
        background->setScale(window.height / image.height);
    }
    addChild(background);
}
