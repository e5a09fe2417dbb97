#pragma once

#include <vector>

#include "engine/scene/Layer.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class MenuItem;
class Touch;

// Holds menu items and gives them the touches that start on them. It swallows the touches it takes,
// so nothing behind a button hears them. Positioned at the window's centre unless placed elsewhere.
class Menu : public Layer {
public:
    static constexpr float kDefaultPadding = 5;

    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    template <class... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // One row (column) of items centred on the menu's origin, `padding` apart.
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);

    void onEnter() override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

protected:
    Menu() = default;
    bool initWithArray(const std::vector<MenuItem*>& items);

private:
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    // The front-most enabled, visible item under the point (in world space), or none.
    MenuItem* itemAt(const Vec2& worldPoint) const;
    std::vector<MenuItem*> items() const;

    RefPtr<EventListenerTouchOneByOne> _listener;
    MenuItem* _selectedItem = nullptr;
    bool _tracking = false;
    bool _enabled = true;
};

}  // namespace engine
