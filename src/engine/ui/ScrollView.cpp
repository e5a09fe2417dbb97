/*
 * Shows a clipped rectangle of a container node and moves that container vertically. Children go
 * into the container, while drags and resizes end in setContentOffset, which clamps the
 * container's position; that position is the scroll state. The touch listener is made at
 * initialisation but registered only between onEnter and onExit, and its callbacks capture this
 * view.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Director.h"
#include "engine/base/Unowned.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/renderer/Renderer.h"

namespace engine {

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return makeUnowned(new (std::nothrow) ScrollView,
                       [&](ScrollView* view) { return view->initWithViewSize(viewSize, container); });
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!init()) {
        return false;
    }
    _container = container != nullptr ? container : Node::create();
    _container->setAnchorPoint(Vec2(0, 0));
    // Node::addChild is named explicitly because this class's override would add the container to
    // itself.
    Node::addChild(_container, 0, _container->getTag());
    setViewSize(viewSize);
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    setContentSize(size);
    // Passes the old offset through the clamp again, since its limits depend on the view's height.
    setContentOffset(getContentOffset());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    // Keep the container's top edge where it is in the view (the top, for a new view).
    const float top = _container->getPositionY() + _container->getContentSize().height;
    _container->setContentSize(size);
    // In a view 300 high, a container of height 0 sits at y 300, so top is 300; a new height of
    // 1000 gives y = 300 - 1000 = -700, the lower limit, with the top edge in view.
    setContentOffset(Vec2(0, top - size.height));
}

const Size& ScrollView::getInnerContainerSize() const {
    return _container->getContentSize();
}

Vec2 ScrollView::minContainerOffset() const {
    return Vec2(0, getContentSize().height - _container->getContentSize().height);
}

Vec2 ScrollView::maxContainerOffset() const {
    // A container shorter than the view sits at the top and does not move.
    return Vec2(0, std::max(minContainerOffset().y, 0.0f));
}

void ScrollView::setContentOffset(const Vec2& offset) {
    // The maximum is at least the minimum, as std::clamp requires. View 300 and container 200 give
    // 100 for both, which pins the container.
    const float y = std::clamp(offset.y, minContainerOffset().y, maxContainerOffset().y);
    _container->setPosition(0, y);
}

const Vec2& ScrollView::getContentOffset() const {
    return _container->getPosition();
}

void ScrollView::addChild(Node* child) {
    _container->addChild(child);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    _container->addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    _container->addChild(child, localZOrder, tag);
}

void ScrollView::visit(Renderer& renderer, const Mat4& parentTransform, uint32_t flags) {
    if (!_clipping || !isVisible()) {
        Node::visit(renderer, parentTransform, flags);
        return;
    }
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    const Vec2 a = transform.apply(Vec2(0, 0));
    const Vec2 b = transform.apply(Vec2(getContentSize().width, getContentSize().height));
    // Taking min and abs keeps the rectangle's size positive when a negative scale swaps the two
    // corners.
    renderer.pushClip(Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)));
    Node::visit(renderer, parentTransform, flags);
    renderer.popClip();
}

void ScrollView::onEnter() {
    Node::onEnter();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(),
                                                                                          this);
}

void ScrollView::onExit() {
    Director::getInstance()->getEventDispatcher()->removeEventListener(_listener.get());
    // A drag in progress may get no end event once the listener is removed, so the flag is cleared
    // here.
    _dragging = false;
    Node::onExit();
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!_touchEnabled || !isVisibleAlongAncestors()) {
        return false;
    }
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    const Size view = getContentSize();
    if (!Rect(0, 0, view.width, view.height).containsPoint(local)) {
        return false;
    }
    _dragging = true;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!_dragging) {
        return;
    }
    // The finger's movement in the view's own units.
    const Vec2 now = convertToNodeSpace(touch->getLocation());
    // Both points go through the same current transform, so content keeps up with the finger in a
    // scaled view: at scale 2, a drag of 10 moves it by 5.
    const Vec2 before = convertToNodeSpace(touch->getPreviousLocation());
    setContentOffset(Vec2(0, getContentOffset().y + (now.y - before.y)));
}

void ScrollView::onTouchEnded(Touch*, Event*) {
    _dragging = false;
}

}  // namespace engine
