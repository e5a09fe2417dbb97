#include "screens/BaseLayer.h"

#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Scene.h"
#include "screens/panels/RHKeyBackListener.h"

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
    isBackKeyDown = false;
    backKeyPanel.reset();
    engine::Layer::onExit();
}

engine::Node* BaseLayer::findOpenPanelNode() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running != nullptr ? running->getChildByTag(PANEL_TAG) : nullptr;
}

RHKeyBackListener* BaseLayer::findOpenPanel() {
    return dynamic_cast<RHKeyBackListener*>(findOpenPanelNode());
}

void BaseLayer::onKeyPressedHandle(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::BACK || isBackKeyDown) {
        return;
    }
    isBackKeyDown = true;
    backKeyPanel = findOpenPanelNode();
}

void BaseLayer::onKeyReleasedHandle(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::BACK) {
        return;
    }
    const bool pressedHere = isBackKeyDown && backKeyPanel.get() == findOpenPanelNode();
    isBackKeyDown = false;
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
