/*
 * A button that fires its callback when touched and, if long press is active, keeps firing while
 * held. Two sprites lie on top of each other and isPressed decides which one shows. onTouchBegan
 * starts the press and the repeat timer, and closeListener ends both, whether the touch was lifted
 * or cancelled. The touch listener exists only between onEnter and onExit.
 */
#include "screens/game/LongPressButton.h"

#include <new>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Unowned.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Sprite.h"

namespace {
constexpr const char* kRepeatKey = "longPressLoop";
}

LongPressButton* LongPressButton::create(engine::Sprite* normalSprite, engine::Sprite* pressedSprite,
                                         const Callback& callback) {
    return engine::makeUnownedInit(new (std::nothrow) LongPressButton(normalSprite, pressedSprite, callback));
}

LongPressButton::LongPressButton(engine::Sprite* normal, engine::Sprite* pressed, const Callback& callback)
    : normalSprite(normal), pressedSprite(pressed), callback(callback) {
    // The button keeps its own reference to both sprites besides the one it gets as their parent,
    // so the pointers stay valid until the destructor releases them. Null is tolerated here
    // because init, not the constructor, can report failure.
    if (normalSprite != nullptr) {
        normalSprite->retain();
    }
    if (pressedSprite != nullptr) {
        pressedSprite->retain();
    }
}

LongPressButton::~LongPressButton() {
    if (normalSprite != nullptr) {
        normalSprite->release();
    }
    if (pressedSprite != nullptr) {
        pressedSprite->release();
    }
}

bool LongPressButton::init() {
    // Both sprites are required: updateButtonState uses them without checking.
    if (!engine::Node::init() || normalSprite == nullptr || pressedSprite == nullptr) {
        return false;
    }
    // The normal sprite alone sets the button's size and touch area. The pressed one is centred on
    // the same point, so a different size does not shift it.
    const engine::Size size = normalSprite->getContentSize();
    setContentSize(size);
    normalSprite->setPosition(size.width / 2, size.height / 2);
    pressedSprite->setPosition(size.width / 2, size.height / 2);
    addChild(normalSprite);
    addChild(pressedSprite);
    updateButtonState();
    touchArea = engine::Rect(0, 0, size.width, size.height);
    return true;
}

void LongPressButton::onEnter() {
    engine::Node::onEnter();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
        onTouchEnded(touch, event);
    };
    listener->onTouchCancelled = [this](engine::Touch* touch, engine::Event* event) {
        onTouchCancelled(touch, event);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
}

void LongPressButton::onExit() {
    // Pairs with the registration in onEnter; without it, entering again would add a second
    // listener and each touch would count twice.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    engine::Node::onExit();
}

void LongPressButton::updateButtonState() {
    normalSprite->setVisible(!isPressed);
    pressedSprite->setVisible(isPressed);
}

void LongPressButton::onButtonPressed() {
    if (callback) {
        callback(this);
    }
}

void LongPressButton::longPressLoop(float) {
    onButtonPressed();
}

void LongPressButton::closeListener() {
    // The flag goes first, since updateButtonState reads it to choose the sprite.
    isPressed = false;
    updateButtonState();
    unschedule(kRepeatKey);
}

bool LongPressButton::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The touch is converted to the button's own coordinates, so the area holds wherever the
    // button is placed or however it is scaled. Returning false leaves the touch to other
    // listeners.
    if (!touchArea.containsPoint(convertToNodeSpace(touch->getLocation()))) {
        return false;
    }
    isPressed = true;
    updateButtonState();
    onButtonPressed();
    // Checked after the first callback, which may have switched long press off or taken the button
    // off the screen; no repeat must start then. The first repeat waits for kRepeatDelay, later
    // ones follow at kRepeatInterval.
    if (isLongPressActive && isRunning()) {
        schedule([this](float dt) { longPressLoop(dt); }, kRepeatKey, kRepeatInterval, engine::REPEAT_FOREVER,
                 kRepeatDelay);
    }
    return true;
}

void LongPressButton::onTouchEnded(engine::Touch*, engine::Event*) {
    // The callback has already run on touch down, so lifting the finger only ends the press, even
    // outside the button.
    closeListener();
}

void LongPressButton::onTouchCancelled(engine::Touch*, engine::Event*) {
    closeListener();
}
