/*
 * Carries a modal panel from set-up to removal. init lays the backdrop, a subclass supplies the
 * board through addCentredBody, showPanel attaches the panel to the running scene, and removePanel
 * shrinks the board before the panel detaches itself. The touch listener exists only between
 * onEnter and onExit, so input is blocked just while the panel is in a scene. Both pop animations
 * depend on _body being set first.
 */
#include "screens/panels/BasePanel.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/nodes/LayerColor.h"
#include "engine/scene/Scene.h"
#include "toolkit/RHSoundEngine.h"

bool BasePanel::init() {
    if (!Node::init()) {
        return false;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    engine::LayerColor* backdrop = engine::LayerColor::create(kBackdropColor, window.width, window.height);
    if (backdrop == nullptr) {
        return false;
    }
    backdrop->setPosition(0, 0);
    addChild(backdrop);
    setTag(PANEL_TAG);
    return true;
}

void BasePanel::onEnter() {
    Node::onEnter();
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    // Scene graph priority follows the drawing order, so buttons on the board, drawn above the
    // panel, get a touch before this listener claims it.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
}

void BasePanel::onExit() {
    // Pairs with onEnter, which adds a new listener each time the panel enters a scene.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    Node::onExit();
}

void BasePanel::onKeyBackHandle() {
    removePanel();
}

void BasePanel::addCentredBody(engine::Node* body) {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    body->setPosition(window.width * 0.5f, window.height * 0.5f);
    addChild(body);
    _body = body;
}

void BasePanel::showPanel() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return;
    }
    scene->addChild(this, kLocalZOrder);
    if (_body != nullptr) {
        // Only the board is scaled, from a tenth to full size, so the backdrop covers the window
        // from the first frame.
        _body->setScale(kPopScale);
        _body->runAction(engine::ScaleTo::create(kPopDuration, 1.0f));
    }
}

void BasePanel::removePanel() {
    if (_body == nullptr) {
        return;
    }
    // Raised before the animation starts, because the buttons stay on screen for the 0.15 seconds
    // it lasts.
    setClosing();
    _body->runAction(engine::Sequence::create(engine::ScaleTo::create(kPopDuration, kPopScale),
                                              engine::CallFunc::create([this] {
                                                  // The callback or the detaching can release the last
                                                  // owner, so this share keeps the panel alive until
                                                  // the lambda returns.
                                                  engine::RefPtr<BasePanel> keep(this);
                                                  runCallback(_removeCallback);
                                                  removeFromParent();
                                              })));
}

void BasePanel::runCallback(const Callback& callback) {
    // Calling an empty std::function throws, so a callback that was not set is skipped.
    if (callback) {
        engine::RefPtr<BasePanel> keep(this);
        // A copy: the callback may replace itself.
        Callback call = callback;
        call();
    }
}

void BasePanel::playButtonSound() {
    RHSoundEngine::getInstance()->playEffect("sounds/effect_button.wav");
}
