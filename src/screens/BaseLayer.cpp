#include "screens/BaseLayer.h"

#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/scene/Scene.h"
#include "screens/panels/RHKeyBackListener.h"

void BaseLayer::onEnter() {
    engine::Layer::onEnter();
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
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    engine::Layer::onExit();
}

RHKeyBackListener* BaseLayer::findOpenPanel() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (running == nullptr) {
        return nullptr;
    }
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
