/*
 * Checks how a node tree orders and finds its children, counts references, passes opacity down,
 * enters and leaves the scene, and maps coordinates. The fixture's scene is already running, so a
 * subtree added to it is entered at once and one removed from it is exited at once. Recorder nodes
 * write those events into the fixture's log in the order they happen. Parents hold their children,
 * so a test that still needs a node after taking it out keeps a RefPtr to it.
 */
#include <string>
#include <vector>

#include "SceneFixture.h"

using namespace engine;

namespace {

class NodeTest : public SceneFixture {
protected:
    // Outlives the harness, whose tear-down ends the running scene.
    std::vector<std::string> log;
};

std::vector<int> tagsOf(const Node& parent) {
    std::vector<int> tags;
    for (const Node* child : parent.getChildren()) {
        tags.push_back(child->getTag());
    }
    return tags;
}

TEST_F(NodeTest, ChildrenAreOrderedByZWithEqualZInOrderOfArrival) {
    // The index doubles as the tag: z-order -1 holds 3, z-order 0 holds 0, 2, 5 and z-order 1
    // holds 1, 4.
    const std::vector<int> zOrders = {0, 1, 0, -1, 1, 0};
    for (size_t i = 0; i < zOrders.size(); ++i) {
        scene->addChild(Node::create(), zOrders[i], int(i));
    }
    EXPECT_EQ(tagsOf(*scene), (std::vector<int>{3, 0, 2, 5, 1, 4}));

    // A node given a new z-order comes after the nodes already at that z-order.
    scene->getChildByTag(0)->setLocalZOrder(1);
    EXPECT_EQ(tagsOf(*scene), (std::vector<int>{3, 2, 5, 1, 4, 0}));
}

TEST_F(NodeTest, LookupByTagFindsTheFirstChildInChildOrder) {
    Node* behind = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    // `second` arrives before `first` at the same z-order, so it is the one found once `behind` is
    // gone; `behind` arrives last but sorts first with its lower z-order 5.
    scene->addChild(second, 900, 7);
    scene->addChild(first, 900, 7);
    scene->addChild(behind, 5, 7);
    EXPECT_EQ(scene->getChildByTag(7), behind);
    scene->removeChildByTag(7);
    EXPECT_EQ(scene->getChildByTag(7), second);
    EXPECT_EQ(scene->getChildByTag(8), nullptr);
    EXPECT_EQ(second->getParent(), scene);
}

TEST_F(NodeTest, RemovedChildrenAreReleasedAndLoseTheirParent) {
    RefPtr<Node> kept = Node::create();
    scene->addChild(kept.get());
    scene->addChild(Node::create(), 0, 3);
    // The frame drops the autorelease pool's hold on the new nodes. Without it the removed child
    // would still be alive at the count below, and `kept` would have more than one reference.
    harness->frame();
    const size_t live = Ref::getLiveCount();
    scene->removeChildByTag(3);
    EXPECT_EQ(Ref::getLiveCount(), live - 1);
    kept->removeFromParent();
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_FALSE(kept->isRunning());
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, DisplayedOpacityCascadesOnlyFromCascadingParents) {
    struct Case {
        uint8_t grandparent;
        bool grandparentCascades;
        uint8_t parent;
        bool parentCascades;
        uint8_t child;
        uint8_t displayed;
    };
    // Each cascading level multiplies as a fraction of 255: 128 x 128 / 255 gives 64. In the
    // fourth case the parent does not cascade, so the child keeps its 200 although the grandparent
    // dims the parent.
    const std::vector<Case> cases = {
        {255, false, 128, true, 255, 128}, {255, false, 128, false, 255, 255},
        {128, true, 128, true, 255, 64},   {128, true, 255, false, 200, 200},
        {0, true, 255, true, 255, 0},      {255, true, 255, true, 51, 51},
    };
    for (const Case& c : cases) {
        Node* grandparent = Node::create();
        Node* parent = Node::create();
        Node* child = Node::create();
        grandparent->addChild(parent);
        parent->addChild(child);
        // Opacities are set after the tree is built, so each change has to reach descendants that
        // are already attached.
        grandparent->setOpacity(c.grandparent);
        grandparent->setCascadeOpacityEnabled(c.grandparentCascades);
        parent->setOpacity(c.parent);
        parent->setCascadeOpacityEnabled(c.parentCascades);
        child->setOpacity(c.child);
        EXPECT_EQ(child->getDisplayedOpacity(), c.displayed);
        EXPECT_EQ(child->getOpacity(), c.child);
    }
}

// Logs "enter" before the base class passes the event to the children and "exit" after it, so a
// parent's lines enclose those of its subtree. The log is held by reference and must outlive the
// node.
class Recorder : public Node {
public:
    static Recorder* create(std::string name, std::vector<std::string>& log) {
        auto* node = new Recorder(std::move(name), log);
        node->autorelease();
        return node;
    }
    void onEnter() override {
        _log.push_back("enter " + _name);
        Node::onEnter();
        // Runs after the node's own children were entered. The check is needed because calling an
        // empty std::function throws.
        if (onEnterHook) {
            onEnterHook();
        }
    }
    void onExit() override {
        Node::onExit();
        _log.push_back("exit " + _name);
    }
    std::function<void()> onEnterHook;

private:
    Recorder(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
    std::string _name;
    std::vector<std::string>& _log;
};

TEST_F(NodeTest, EnteringAndLeavingReachTheWholeSubtree) {
    Recorder* parent = Recorder::create("parent", log);
    parent->addChild(Recorder::create("a", log));
    parent->addChild(Recorder::create("b", log));
    scene->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter a", "enter b"}));
    EXPECT_TRUE(parent->getChildren()[1]->isRunning());
    log.clear();
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"exit a", "exit b", "exit parent"}));
}

TEST_F(NodeTest, AChildMayRemoveASiblingWhileTheTreeIsEntered) {
    RefPtr<Recorder> parent = Recorder::create("parent", log);
    Recorder* first = Recorder::create("a", log);
    Recorder* second = Recorder::create("b", log);
    parent->addChild(first);
    parent->addChild(second);
    // Changes the parent's child list while the parent is still walking it: "b" must go without
    // ever being entered, and "c" must be entered exactly once.
    first->onEnterHook = [&] {
        parent->removeChild(second);
        parent->addChild(Recorder::create("c", log));
    };
    scene->addChild(parent.get());
    EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter a", "enter c"}));
    EXPECT_EQ(parent->getChildrenCount(), 2u);
}

TEST_F(NodeTest, GeometryFollowsPositionAnchorAndScale) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    child->setScale(0.5f);
    parent->addChild(child);
    scene->addChild(parent);

    // Scaled by 0.5 the child measures 20 x 10, and its centre sits at (10, 10), so the box starts
    // at (0, 5) in the parent's space.
    EXPECT_EQ(child->getBoundingBox(), Rect(0, 5, 20, 10));
    // The child's lower-left corner: parent (100, 200) + 2 x (0, 5).
    const Vec2 corner = child->convertToWorldSpace(Vec2(0, 0));
    EXPECT_FLOAT_EQ(corner.x, 100);
    EXPECT_FLOAT_EQ(corner.y, 210);
    // The way back: (120, 220) is (10, 10) in the parent, (10, 5) from the child's corner, and
    // divided by 0.5 that is (20, 10).
    const Vec2 back = child->convertToNodeSpace(Vec2(120, 220));
    EXPECT_FLOAT_EQ(back.x, 20);
    EXPECT_FLOAT_EQ(back.y, 10);
}

}  // namespace
