#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class Renderer;
class SpriteFrame;

// A tree node: placement, draw order, visibility, opacity, timers and actions. Parents hold a share of
// each child. Children are kept sorted by local z-order, equal z-orders in order of arrival.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init() { return true; }

    // Placement
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    // Fractions of the content size; the anchor sits on the position and is the centre of scaling.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // Layers and scenes keep their lower-left corner on the position whatever their anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale; meaningful when both scales are equal.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // Look
    virtual void setVisible(bool visible);
    bool isVisible() const { return _visible; }
    // Visible, and so are all its ancestors.
    bool isVisibleAlongAncestors() const;
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _opacity; }
    // Own opacity times the parent's displayed opacity when the parent cascades.
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { _cascadeOpacityEnabled = enabled; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _color; }

    // Identity and order
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    // A new z-order puts the node after the siblings already at that z-order.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }

    // Tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // `cleanup` stops the child's actions and timers (and those of its descendants).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    // The first child in child order with the tag, or none.
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }

    // Entering and leaving the running scene; overrides must call the base.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return _running; }
    // Stops actions and timers of this node and its descendants.
    virtual void cleanup();

    // Actions (they start with the node's running state: paused off screen)
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Timers. A timer fires first after `delay` (or after `interval` when there is no delay) and then every
    // `interval`; `repeat` extra firings after the first (REPEAT_FOREVER: no end). Interval 0: every frame.
    void schedule(std::function<void(float)> callback, const std::string& key, float interval,
                  unsigned repeat, float delay);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    void unscheduleAllCallbacks();
    // Timers and actions of this node stand still until resume().
    void pause();
    void resume();

    // Geometry
    // Node space to parent space.
    Mat4 getNodeToParentTransform() const;
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const { return getNodeToWorldTransform().inverseAffine(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // Drawing: the renderer walks the tree; draw() describes this node alone.
    virtual void visit(Renderer& renderer, const Mat4& parentTransform, uint32_t flags);
    virtual void draw(Renderer& /*renderer*/, const Mat4& /*transform*/, uint32_t /*flags*/) {}

    // Frame animation shows frames through this; nodes that show a picture override it.
    virtual void setDisplayFrame(SpriteFrame* /*frame*/) {}
    virtual SpriteFrame* getDisplayFrame() const { return nullptr; }

protected:
    Node();
    ~Node() override;

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(size_t index, bool cleanup);
    void placeAmongSiblings(Node* child);

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1;
    float _scaleY = 1;
    bool _ignoreAnchorPointForPosition = false;
    bool _visible = true;
    uint8_t _opacity = 255;
    bool _cascadeOpacityEnabled = false;
    Color3B _color;
    int _tag = INVALID_TAG;
    int _localZOrder = 0;
    std::vector<Node*> _children;
    Node* _parent = nullptr;
    bool _running = false;
};

}  // namespace engine
