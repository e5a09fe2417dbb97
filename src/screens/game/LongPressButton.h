#pragma once

#include <functional>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Event;
class Sprite;
class Touch;
}  // namespace engine

// A button that fires once when a finger goes down on it and then again and again while it stays down.
class LongPressButton : public engine::Node {
public:
    using Callback = std::function<void(engine::Ref* sender)>;
    static constexpr float kRepeatDelay = 0.5f;
    static constexpr float kRepeatInterval = 0.1f;

    static LongPressButton* create(engine::Sprite* normalSprite, engine::Sprite* pressedSprite,
                                   const Callback& callback);
    ~LongPressButton() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual bool getIsLongPressActive() const { return isLongPressActive; }
    virtual void setIsLongPressActive(bool active) { isLongPressActive = active; }

    void updateButtonState();
    void onButtonPressed();
    void longPressLoop(float dt);
    // Ends a press at once, for a screen that must cut a hold short.
    void closeListener();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    bool getIsPressed() const { return isPressed; }

private:
    LongPressButton(engine::Sprite* normal, engine::Sprite* pressed, const Callback& callback);

    engine::Sprite* normalSprite;
    engine::Sprite* pressedSprite;
    bool isLongPressActive = true;
    Callback callback;
    engine::Rect touchArea;
    bool isPressed = false;
};
