#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"

using namespace engine;

namespace {

class EventDispatcherTest : public SceneFixture {
protected:
    // A listener on `node` that logs "<name>:<phase>" and claims touches when `claims` is set.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claims = true,
                                       bool swallows = false) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            log.push_back(name + ":began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }
    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    std::vector<std::string> log;
};

TEST_F(EventDispatcherTest, TheFrontMostNodeHearsFirstAndChildrenBeforeTheirParent) {
    Node* back = Node::create();
    Node* front = Node::create();
    Node* under = Node::create();
    Node* over = Node::create();
    scene->addChild(front, 1);
    scene->addChild(back, 0);
    back->addChild(under, -1);
    back->addChild(over, 0);
    listen(back, "back");
    listen(front, "front");
    listen(under, "under");
    listen(over, "over");
    listen(scene, "scene");

    harness->touchDown(10, 10);
    // This is the drawing order reversed. The scene is drawn first, then under (z -1, behind its
    // parent), back, over and finally front, so under hears after back although it is back's
    // child.
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "over:began", "back:began", "under:began",
                                             "scene:began"}));
}

TEST_F(EventDispatcherTest, SwallowingStopsLowerListenersOnlyWhenTheTouchIsClaimed) {
    struct Case {
        bool frontClaims;
        bool frontSwallows;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {true, true, {"front:began", "front:ended"}},
        {true, false, {"front:began", "back:began", "front:ended", "back:ended"}},
        {false, true, {"front:began", "back:began", "back:ended"}},
        {false, false, {"front:began", "back:began", "back:ended"}},
    };
    for (const Case& c : cases) {
        Node* back = Node::create();
        Node* front = Node::create();
        scene->addChild(back);
        scene->addChild(front);
        listen(back, "back");
        listen(front, "front", c.frontClaims, c.frontSwallows);
        log.clear();
        harness->tap(5, 5);
        EXPECT_EQ(log, c.expected) << "claims " << c.frontClaims << " swallows " << c.frontSwallows;
        // Clears this case's nodes and runs a frame, so that their listeners do not hear the next
        // case's tap.
        scene->removeAllChildren();
        harness->frame();
    }
}

TEST_F(EventDispatcherTest, HiddenOrOffSceneNodesHearNoTouches) {
    Node* hiddenParent = Node::create();
    Node* child = Node::create();
    hiddenParent->addChild(child);
    scene->addChild(hiddenParent);
    hiddenParent->setVisible(false);
    // A node outside the scene has no parent to own it, so the RefPtr keeps it alive.
    RefPtr<Node> offScene = Node::create();
    listen(child, "child");
    listen(offScene.get(), "off");
    harness->tap(1, 1);
    // The child's own visible flag was never changed; its hidden parent alone is enough to silence
    // it.
    EXPECT_TRUE(log.empty());

    hiddenParent->setVisible(true);
    harness->tap(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"child:began", "child:ended"}));
}

TEST_F(EventDispatcherTest, TouchCarriesItsStartPreviousLocationAndDelta) {
    std::vector<Vec2> seen;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchMoved = [&](Touch* t, Event*) {
        // Each move overwrites the list, so only the last one is checked: from (110, 190) to (130,
        // 150) the delta is (20, -40), while the start stays at (100, 200).
        seen = {t->getLocation(), t->getPreviousLocation(), t->getStartLocation(), t->getDelta()};
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    harness->touchDown(100, 200);
    harness->touchMove(110, 190);
    harness->touchMove(130, 150);
    EXPECT_EQ(seen, (std::vector<Vec2>{{130, 150}, {110, 190}, {100, 200}, {20, -40}}));
}

TEST_F(EventDispatcherTest, RemovedListenersAndNodesHearNothingMore) {
    Node* node = Node::create();
    scene->addChild(node);
    auto* listener = listen(node, "node");
    listen(scene, "scene");
    harness->touchDown(1, 1);
    // Removed in the middle of a touch that it had claimed, the listener does not get the ending.
    dispatcher()->removeEventListener(listener);
    harness->touchUp(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"node:began", "scene:began", "scene:ended"}));

    Node* other = Node::create();
    scene->addChild(other);
    listen(other, "other");
    other->removeFromParent();
    harness->frame();
    log.clear();
    harness->tap(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"scene:began", "scene:ended"}));
    // Only the scene's listener is left: the one on other went away together with its node.
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
}

TEST_F(EventDispatcherTest, ANodeTakenOffTheSceneByAnEarlierHandlerHearsNothing) {
    RefPtr<Node> back = Node::create();  // still alive, only off the scene
    Node* front = Node::create();
    scene->addChild(back.get());
    scene->addChild(front);
    listen(back.get(), "back");
    // Front does not claim the touch, so back's silence can only come from its removal and not
    // from swallowing.
    auto* listener = listen(front, "front", false);
    // Replaces the callback that listen installed, so this one has to write the log entry itself.
    listener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("front:began");
        back->removeFromParent();
        return false;
    };
    harness->tap(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"front:began"}));
}

// A listener registered while a finger is down, as a panel opened over a held button registers its own:
// the claimant lets go of the touch only when the newcomer lies in front of it and would take touches.
TEST_F(EventDispatcherTest, ANewcomerInFrontThatSwallowsTakesTheHeldTouchFromItsClaimant) {
    struct Case {
        const char* what;
        int z;  // of the newcomer; the claimant lies at 0
        bool swallows;
        bool visible;
        std::vector<std::string> expected;  // after the newcomer came and the finger moved and lifted
    };
    const std::vector<Case> cases = {
        {"in front, swallowing", 1, true, true, {"held:cancelled"}},
        {"behind", -1, true, true, {"held:moved", "held:ended"}},
        {"in front, not swallowing", 1, false, true, {"held:moved", "held:ended"}},
        {"in front, hidden", 1, true, false, {"held:moved", "held:ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* held = Node::create();
        scene->addChild(held, 0);
        listen(held, "held", true, true);
        harness->touchDown(5, 5);
        Node* newcomer = Node::create();
        newcomer->setVisible(c.visible);
        scene->addChild(newcomer, c.z);
        listen(newcomer, "newcomer", true, c.swallows);
        log.clear();
        harness->touchMove(6, 6);
        harness->touchUp(6, 6);
        EXPECT_EQ(log, c.expected);
        scene->removeAllChildren();
        harness->frame();
    }
}

// The claimant lets go in the frame the newcomer came, so it acts in none after it.
TEST_F(EventDispatcherTest, TheHeldTouchIsCancelledByTheEndOfTheFrameOfTheChange) {
    Node* held = Node::create();
    scene->addChild(held, 0);
    listen(held, "held", true, true);
    harness->touchDown(5, 5);
    harness->frame();
    EXPECT_EQ(log, (std::vector<std::string>{"held:began"}));
    Node* panel = Node::create();
    scene->addChild(panel, 1);
    listen(panel, "panel", true, true);
    harness->frame();
    EXPECT_EQ(log, (std::vector<std::string>{"held:began", "held:cancelled"}));
    harness->touchUp(5, 5);
    EXPECT_EQ(log.size(), 2u) << "nobody hears the rest of the touch";

    // The next touch goes to the front as usual.
    harness->tap(5, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"held:began", "held:cancelled", "panel:began", "panel:ended"}));
}

// The design fills the picture; a finger that goes down beside it (in a letterbox's bars) touches
// nothing however it moves, and one held elsewhere is let go first.
TEST_F(EventDispatcherTest, ATouchBegunOutsideTheVisibleDesignReachesNoListener) {
    const Size visible = Director::getInstance()->getVisibleSize();
    listen(scene, "scene");
    struct Case {
        const char* where;
        Vec2 down;
        bool heard;
    };
    for (const Case& c : {
             Case{"left bar", {-1, 600}, false},
             Case{"right bar", {visible.width + 1, 600}, false},
             Case{"below", {300, -1}, false},
             Case{"above", {300, visible.height + 1}, false},
             Case{"lower left corner", {0, 0}, true},
             Case{"upper right corner, a hair beyond from scaling",
                  {visible.width + 0.001f, visible.height},
                  true},
         }) {
        SCOPED_TRACE(c.where);
        log.clear();
        harness->touchDown(c.down.x, c.down.y);
        harness->touchMove(375, 600);
        harness->touchUp(375, 600);
        const std::vector<std::string> whole = {"scene:began", "scene:moved", "scene:ended"};
        EXPECT_EQ(log, c.heard ? whole : std::vector<std::string>());
    }

    log.clear();
    harness->touchDown(375, 600);
    harness->touchDown(-20, 600);
    harness->touchUp(-20, 600);
    EXPECT_EQ(log, (std::vector<std::string>{"scene:began", "scene:cancelled"}));
}

TEST_F(EventDispatcherTest, BackKeyReachesPressAndReleaseHandlersOfRunningNodes) {
    std::vector<std::string> keys;
    auto keyListener = [&keys](const std::string& name) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [&keys, name](KeyCode key, Event*) {
            if (key == KeyCode::BACK) {
                keys.push_back(name + ":pressed");
            }
        };
        listener->onKeyReleased = [&keys, name](KeyCode key, Event*) {
            if (key == KeyCode::BACK) {
                keys.push_back(name + ":released");
            }
        };
        return listener;
    };
    Node* layer = Node::create();
    scene->addChild(layer);
    RefPtr<Node> offScene = Node::create();
    dispatcher()->addEventListenerWithSceneGraphPriority(keyListener("layer"), layer);
    dispatcher()->addEventListenerWithSceneGraphPriority(keyListener("off"), offScene.get());

    // Sends the press alone, which shows that press and release are separate events; the harness
    // call below sends both.
    dispatcher()->keyPressed(KeyCode::BACK);
    EXPECT_EQ(keys, (std::vector<std::string>{"layer:pressed"}));
    harness->back();
    EXPECT_EQ(keys, (std::vector<std::string>{"layer:pressed", "layer:pressed", "layer:released"}));
}

TEST_F(EventDispatcherTest, TheInputFilterSeesEveryInputAndWhatItRefusesReachesNoListener) {
    listen(scene, "scene");
    std::vector<std::string> keys;
    auto* keyListener = EventListenerKeyboard::create();
    keyListener->onKeyPressed = [&keys](KeyCode, Event*) { keys.push_back("pressed"); };
    keyListener->onKeyReleased = [&keys](KeyCode, Event*) { keys.push_back("released"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(keyListener, scene);

    std::vector<InputEvent> seen;
    bool admit = true;
    dispatcher()->setInputFilter([&](const InputEvent& input) {
        seen.push_back(input);
        return admit;
    });
    using Kind = InputEvent::Kind;
    const std::vector<InputEvent> inputs = {
        {Kind::TOUCH_BEGAN, Vec2(10, 20)},
        {Kind::TOUCH_MOVED, Vec2(15, 20)},
        {Kind::TOUCH_ENDED, Vec2(30, 20)},
        {Kind::TOUCH_BEGAN, Vec2(1, 2)},
        {Kind::TOUCH_CANCELLED, Vec2()},
        {Kind::KEY_PRESSED, Vec2(), KeyCode::LEFT_ARROW},
        {Kind::KEY_RELEASED, Vec2(), KeyCode::LEFT_ARROW},
    };
    for (const InputEvent& input : inputs) {
        dispatcher()->dispatch(input);
    }
    EXPECT_EQ(seen, inputs);
    EXPECT_EQ(log, (std::vector<std::string>{"scene:began", "scene:moved", "scene:ended", "scene:began",
                                             "scene:cancelled"}));
    EXPECT_EQ(keys, (std::vector<std::string>{"pressed", "released"}));

    // A new finger-down ends an open touch without a second word to the filter.
    seen.clear();
    harness->touchDown(5, 5);
    harness->touchDown(6, 6);
    EXPECT_EQ(seen.size(), 2u);

    admit = false;
    log.clear();
    keys.clear();
    harness->touchUp(6, 6);
    harness->tap(7, 7);
    harness->back();
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(seen.size(), 7u);
    dispatcher()->setInputFilter(nullptr);
}

}  // namespace
