/*
 * Keeps the scene tree: each node holds a reference on its children, while a child points back at
 * its parent without owning it. The child list stays sorted by local z-order, and visit() relies
 * on that to draw negative children behind the node and the others in front. Entering and leaving
 * the running tree passes through onEnter() and onExit(), which also resume and pause the node's
 * actions and scheduled callbacks, both kept by the director's managers with the node as target.
 * Transforms are computed afresh from position, anchor, size and scale on each call, so the
 * setters only store values.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/base/Unowned.h"
#include "engine/events/EventDispatcher.h"

namespace engine {

namespace {
// Shared by scheduleUpdate() and unscheduleUpdate(); a callback scheduled under this key by other
// code would be mixed up with the update.
const char* const kUpdateKey = "__update";
}  // namespace

Node* Node::create() {
    return makeUnownedInit(new (std::nothrow) Node);
}

Node::Node() = default;

// Runs neither onExit() nor cleanup(). The managers know the node by its address, so its entries
// must go before the memory does; a node destroyed when no director exists skips that step.
Node::~Node() {
    for (Node* child : _children) {
        // Someone else may still hold the child, and it must not keep a pointer to a destroyed
        // parent.
        child->_parent = nullptr;
        child->release();
    }
    if (Director* director = Director::getInstanceIfExists()) {
        director->getActionManager()->removeAllActionsFromTarget(this);
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

void Node::setPosition(const Vec2& position) {
    _position = position;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
}

// A size of 200 by 100 with anchor (0.5, 0.5) gives (100, 50), in the node's own unscaled units.
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
}

void Node::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
}

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
}

void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
}

void Node::setVisible(bool visible) {
    _visible = visible;
}

bool Node::isVisibleAlongAncestors() const {
    for (const Node* node = this; node != nullptr; node = node->_parent) {
        if (!node->_visible) {
            return false;
        }
    }
    return true;
}

void Node::setOpacity(uint8_t opacity) {
    _opacity = opacity;
}

// The recursion climbs only while each parent cascades; the first one that does not ends it. With
// 128 on both node and cascading parent, 128 * 128 / 255 gives 64, rounded down.
uint8_t Node::getDisplayedOpacity() const {
    if (_parent == nullptr || !_parent->_cascadeOpacityEnabled) {
        return _opacity;
    }
    return static_cast<uint8_t>(unsigned(_opacity) * _parent->getDisplayedOpacity() / 255u);
}

void Node::setColor(const Color3B& color) {
    _color = color;
}

// An unchanged value returns early, so the node keeps its place among siblings of equal z; a real
// change puts it after those already at the new z.
void Node::setLocalZOrder(int z) {
    if (z == _localZOrder) {
        return;
    }
    _localZOrder = z;
    if (_parent != nullptr) {
        _parent->placeAmongSiblings(this);
    }
}

// Moves the pointer within the list without touching the reference count. The child is taken out
// first because its z has already changed, and the binary search in insertChild() needs a sorted
// list.
void Node::placeAmongSiblings(Node* child) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) {
        return;
    }
    _children.erase(it);
    insertChild(child, child->_localZOrder);
}

// Does not retain the child or set its parent; callers see to both. With siblings at z 0, 0 and 1,
// a newcomer at 0 lands at index 2.
void Node::insertChild(Node* child, int localZOrder) {
    // Equal z-orders keep their order of arrival: the newcomer goes after all of its z.
    auto it = std::upper_bound(_children.begin(), _children.end(), localZOrder,
                               [](int z, const Node* n) { return z < n->_localZOrder; });
    _children.insert(it, child);
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->_localZOrder : 0, child ? child->_tag : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->_tag : 0);
}

// The other overloads end here, and a null child is ignored. The parent link and the list entry
// are in place before onEnter(), so a hook already sees the child in the tree. A child added to a
// node that is not running enters later, with its parent.
void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child == nullptr || child == this) {
        return;
    }
    if (child->_parent != nullptr) {
        engine::log("Node: a child that already has a parent cannot be added again");
        return;
    }
    child->retain();
    child->_tag = tag;
    child->_localZOrder = localZOrder;
    child->_parent = this;
    insertChild(child, localZOrder);
    if (_running) {
        child->onEnter();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr) {
        return;
    }
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) {
        detachChild(size_t(it - _children.begin()), cleanup);
    }
}

// Leaving runs in a fixed order: onExit(), cleanup(), then unlinking, so both hooks still find the
// parent set. If a hook removed the child itself, the second search finds nothing and the list's
// reference is not released twice.
void Node::detachChild(size_t index, bool cleanup) {
    Node* child = _children[index];
    // Keep the child alive through its leaving hooks, which may run game code.
    RefPtr<Node> keep(child);
    if (child->_running) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The hooks may have changed the list; find the child again.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) {
        _children.erase(it);
        child->_parent = nullptr;
        child->release();
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent != nullptr) {
        _parent->removeChild(this, cleanup);
    }
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

// Works from the end and reads the size anew each time, since the hooks run by detachChild() may
// change the list.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!_children.empty()) {
        detachChild(_children.size() - 1, cleanup);
    }
}

// Looks at direct children only; when several share a tag, the first in z-order wins.
Node* Node::getChildByTag(int tag) const {
    if (tag == INVALID_TAG) {
        return nullptr;
    }
    for (Node* child : _children) {
        if (child->_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

namespace {
// Hooks run game code that may add or remove children; walk a snapshot and skip those that left.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
    // The RefPtr copies hold a reference on each child, so one removed by a hook stays alive until
    // the walk ends.
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}
}  // namespace

// _running is set before the walk, so a child added by a hook enters at once through addChild().
// An override has to call this version, or neither the node nor its children start running.
void Node::onEnter() {
    _running = true;
    resume();
    for (const RefPtr<Node>& child : snapshot(_children)) {
        // Skips children that left meanwhile and those that a hook has already caused to enter.
        if (child->_parent == this && !child->_running) {
            child->onEnter();
        }
    }
}

// Mirrors onEnter(): children leave first, while this node still counts as running, and it pauses
// itself last.
void Node::onExit() {
    for (const RefPtr<Node>& child : snapshot(_children)) {
        if (child->_parent == this && child->_running) {
            child->onExit();
        }
    }
    pause();
    _running = false;
}

// Drops actions and callbacks for the whole subtree but leaves the tree itself and _running alone.
// Leaving without cleanup only pauses them, so a node added again can carry on.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (const RefPtr<Node>& child : snapshot(_children)) {
        if (child->_parent == this) {
            child->cleanup();
        }
    }
}

Action* Node::runAction(Action* action) {
    if (action != nullptr) {
        // The last argument is true while the node is not running; onEnter() resumes the target
        // once it is.
        Director::getInstance()->getActionManager()->addAction(action, this, !_running);
    }
    return action;
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

// An action aimed at another node is left alone.
void Node::stopAction(Action* action) {
    if (action != nullptr && action->getTarget() == this) {
        Director::getInstance()->getActionManager()->removeAction(action);
    }
}

void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval,
                    unsigned repeat, float delay) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, key, interval, repeat, delay,
                                                      !_running);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), key, interval, REPEAT_FOREVER, 0);
}

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    schedule(std::move(callback), key, 0, REPEAT_FOREVER, 0);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    schedule(std::move(callback), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler()->unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(this, key);
}

// The lambda holds a bare pointer to this node, which is sound because the destructor unschedules
// everything targeting it.
void Node::scheduleUpdate() {
    schedule([this](float dt) { update(dt); }, kUpdateKey);
}

void Node::unscheduleUpdate() {
    unschedule(kUpdateKey);
}

void Node::unscheduleAllCallbacks() {
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void Node::pause() {
    Director* director = Director::getInstance();
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
}

void Node::resume() {
    Director* director = Director::getInstance();
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
}

// Scales about the anchor, then places it at origin. Size 200 by 100, anchor (0.5, 0.5), position
// (10, 20) and scale 2 give a translation of (10 - 200, 20 - 100) = (-190, -80), so the anchor
// point (100, 50) lands on (10, 20). With the anchor ignored, origin becomes (110, 70) and the
// translation (-90, -30).
Mat4 Node::getNodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = _position;
    if (_ignoreAnchorPointForPosition) {
        origin = origin + anchor;
    }
    Mat4 m = Mat4::scale(_scaleX, _scaleY);
    m.m[12] = origin.x - anchor.x * _scaleX;
    m.m[13] = origin.y - anchor.y * _scaleY;
    return m;
}

// Each ancestor is multiplied on the left, so a point passes through the node's own transform
// first and the root's last.
Mat4 Node::getNodeToWorldTransform() const {
    Mat4 m = getNodeToParentTransform();
    for (const Node* p = _parent; p != nullptr; p = p->_parent) {
        m = p->getNodeToParentTransform() * m;
    }
    return m;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// The box is in the parent's coordinates. Two opposite corners are enough because the transform
// only scales and moves. A negative scale swaps them, hence min and max: width 100 at scale -1
// with anchor and position 0 spans -100 to 0.
Rect Node::getBoundingBox() const {
    const Mat4 m = getNodeToParentTransform();
    const Vec2 a = m.apply(Vec2(0, 0));
    const Vec2 b = m.apply(Vec2(_contentSize.width, _contentSize.height));
    const float minX = std::min(a.x, b.x);
    const float minY = std::min(a.y, b.y);
    return Rect(minX, minY, std::max(a.x, b.x) - minX, std::max(a.y, b.y) - minY);
}

// An invisible node hides its whole subtree. For children at z -1, 0 and 2, the order is -1, the
// node itself, 0, 2; i carries over from the first loop to the second, which depends on the list
// being sorted.
void Node::visit(Renderer& renderer, const Mat4& parentTransform, uint32_t flags) {
    if (!_visible) {
        return;
    }
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    // Index loops: a draw override that changes the tree cannot leave an iterator dangling.
    size_t i = 0;
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) {
        _children[i]->visit(renderer, transform, flags);
    }
    draw(renderer, transform, flags);
    for (; i < _children.size(); ++i) {
        _children[i]->visit(renderer, transform, flags);
    }
}

}  // namespace engine
