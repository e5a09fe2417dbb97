/*
 * Gives a screen's layer its back-key handling and its background picture. The key listener is
 * registered on entering and removed on leaving; a released back key goes to the open panel first
 * and reaches the layer's own handler only when there is none.
 */
#include "screens/BaseLayer.h"

#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Scene.h"
#include "screens/panels/RHKeyBackListener.h"

void BaseLayer::onEnter() {
    engine::Layer::onEnter();
    // The flag is read only here, so a subclass must set it before the layer enters.
    if (!isKeyBackEnabled) {
        return;
    }
    auto* listener = engine::EventListenerKeyboard::create();
    listener->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
        onKeyReleasedHandle(key, event);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
}

void BaseLayer::onExit() {
    // The listener's callback holds a bare this, so it must not outlast the layer.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    engine::Layer::onExit();
}

RHKeyBackListener* BaseLayer::findOpenPanel() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (running == nullptr) {
        return nullptr;
    }
    // The cast gives null both when no child has the tag and when that child does not handle the
    // back key.
    return dynamic_cast<RHKeyBackListener*>(running->getChildByTag(PANEL_TAG));
}

void BaseLayer::onKeyReleasedHandle(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::BACK) {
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
