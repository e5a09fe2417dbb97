#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Touch;

// A vertical window onto a taller container. Children added to the view go into the container; a finger
// drags the container up and down within its bounds. The view's content size is the window's size.
class ScrollView : public Node {
public:
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return getContentSize(); }
    // The scrollable area; the view first shows its top edge.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Node* getContainer() const { return _container; }

    // The container's position in the view, kept within its bounds: y from viewHeight - containerHeight
    // (top edge at the top of the view) to 0 (bottom edge at the bottom).
    void setContentOffset(const Vec2& offset);
    const Vec2& getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    // Whether drawing is cut to the view (the renderer clips to the view's rectangle).
    void setClippingEnabled(bool enabled) { _clipping = enabled; }
    bool isClippingEnabled() const { return _clipping; }
    void setTouchEnabled(bool enabled) { _touchEnabled = enabled; }
    bool isTouchEnabled() const { return _touchEnabled; }
    bool isDragging() const { return _dragging; }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const Mat4& parentTransform, uint32_t flags) override;

protected:
    ScrollView() = default;
    bool initWithViewSize(const Size& viewSize, Node* container);

private:
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);

    Node* _container = nullptr;
    RefPtr<EventListenerTouchOneByOne> _listener;
    bool _clipping = true;
    bool _touchEnabled = true;
    bool _dragging = false;
};

}  // namespace engine
