/*
 * Checks the life of a pop-up panel: set up, shown on the scene, popped in, then closed by a call
 * or the back key. Each test makes a panel, shows it and moves the harness's clock in chosen
 * steps, so that states in the middle of an animation can be seen. The scene, the layer below, the
 * window size and the count of back keys reaching that layer come from the shared fixture. Closing
 * takes time, so a test must advance the clock before it can expect the panel to be gone.
 */
#include <new>
#include <string>
#include <vector>

#include "PanelWorld.h"
#include "engine/base/Unowned.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "screens/panels/BasePanel.h"

namespace {

using engine::Node;

// The smallest real panel: a body to animate.
class BoardPanel : public BasePanel {
public:
    static BoardPanel* create() { return engine::makeUnownedInit(new (std::nothrow) BoardPanel); }
    bool init() override {
        // The base goes first, so its backdrop is the first child and the body lies over it; the
        // setup test finds the backdrop by that position.
        if (!BasePanel::init()) {
            return false;
        }
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        engine::Sprite* body = engine::Sprite::createWithSpriteFrameName("bg_prompt.png");
        body->setPosition(window.width / 2, window.height / 2);
        addChild(body);
        // The base animates the node held here. A panel that leaves it unset is not closed by
        // removePanel(), as a test below shows.
        _body = body;
        return true;
    }
};

// One frame at 60 a second, about 0.017 s; the animation test uses it to stop just before and just
// after the 0.15 s pop ends.
constexpr float kFrame = 1.0f / 60;

class BasePanelTest : public panelstest::PanelWorld {
protected:
    bool onScene(const Node* panel) const { return panel->getParent() == scene; }
};

TEST_F(BasePanelTest, SetUpGivesTagAndADimmingBackdropOverTheWindow) {
    BoardPanel* panel = BoardPanel::create();
    ASSERT_NE(panel, nullptr);
    // The number is checked as well as the name, so a changed value of the constant fails here
    // too.
    EXPECT_EQ(panel->getTag(), 16716340);
    EXPECT_EQ(panel->getTag(), PANEL_TAG);
    auto* backdrop = dynamic_cast<engine::LayerColor*>(panel->getChildren().front());
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getContentSize(), window);
    EXPECT_EQ(backdrop->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(backdrop->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(backdrop->getOpacity(), 180);
    EXPECT_EQ(panel->getParent(), nullptr) << "not on screen before showPanel";
    // Starting from a Node pointer makes this a lookup at run time, as code that holds only a node
    // would have to do it.
    EXPECT_NE(dynamic_cast<RHKeyBackListener*>(static_cast<Node*>(panel)), nullptr);
}

TEST_F(BasePanelTest, ShowPopsTheBodyInAndRemovePopsItOutBeforeTheCallbackAndRemoval) {
    BoardPanel* panel = BoardPanel::create();
    // This reference keeps the panel alive after it has left the scene, so its parent and its
    // body's scale can still be read at the end.
    engine::RefPtr<BoardPanel> watch(panel);
    std::vector<bool> callbackSawPanelOnScene;
    panel->setRemoveCallback([&] { callbackSawPanelOnScene.push_back(onScene(panel)); });
    panel->showPanel();
    ASSERT_TRUE(onScene(panel));
    EXPECT_EQ(panel->getLocalZOrder(), 900);
    EXPECT_FLOAT_EQ(panel->getBody()->getScale(), 0.1f);
    // About 0.117 s of the 0.15 s have passed, so the body is between its two scales. The next
    // step brings the total to 0.151 s, just past the end.
    harness.advance(0.15f - 2 * kFrame);
    EXPECT_GT(panel->getBody()->getScale(), 0.1f);
    EXPECT_LT(panel->getBody()->getScale(), 1.0f);
    harness.advance(2 * kFrame + 0.001f);
    EXPECT_FLOAT_EQ(panel->getBody()->getScale(), 1.0f);

    panel->removePanel();
    harness.advance(0.15f - 2 * kFrame);
    EXPECT_TRUE(onScene(panel)) << "still there while shrinking";
    EXPECT_EQ(scene->getChildByTag(PANEL_TAG), panel);
    EXPECT_LT(panel->getBody()->getScale(), 1.0f);
    EXPECT_GT(panel->getBody()->getScale(), 0.1f);
    EXPECT_TRUE(callbackSawPanelOnScene.empty());
    harness.advance(3 * kFrame);
    EXPECT_FALSE(onScene(panel));
    EXPECT_EQ(scene->getChildByTag(PANEL_TAG), nullptr);
    // A single true means one call, made while the panel was still on the scene.
    EXPECT_EQ(callbackSawPanelOnScene, std::vector<bool>{true});
    EXPECT_FLOAT_EQ(panel->getBody()->getScale(), 0.1f);
}

TEST_F(BasePanelTest, ASecondRemoveWhileClosingRunsTheCallbackOnce) {
    BoardPanel* panel = BoardPanel::create();
    int calls = 0;
    panel->setRemoveCallback([&] { ++calls; });
    panel->showPanel();
    harness.advance(0.2f);
    panel->removePanel();
    // Only a third of the 0.15 s pop-out has passed, so the back key asks a panel that is already
    // closing to close again.
    harness.advance(0.05f);
    panel->onKeyBackHandle();
    harness.advance(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->getChildByTag(PANEL_TAG), nullptr);
}

TEST_F(BasePanelTest, WithoutABodyRemoveLeavesThePanel) {
    // The plain base has no body to shrink, so neither the removal nor the callback that follows
    // the pop-out may happen.
    BasePanel* panel = BasePanel::create();
    int calls = 0;
    panel->setRemoveCallback([&] { ++calls; });
    panel->showPanel();
    panel->removePanel();
    harness.advance(0.5f);
    EXPECT_EQ(scene->getChildByTag(PANEL_TAG), panel);
    EXPECT_EQ(calls, 0);
}

TEST_F(BasePanelTest, TheBackdropSwallowsEveryTouchWhileThePanelIsThere) {
    int heardBelow = 0;
    auto* below = engine::EventListenerTouchOneByOne::create();
    below->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++heardBelow;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below,
                                                                                                  layer);
    // This tap proves that the listener below works; without it, the silence checked later would
    // prove nothing.
    harness.tap(10, 10);
    ASSERT_EQ(heardBelow, 1);

    BoardPanel* panel = BoardPanel::create();
    panel->showPanel();
    harness.advance(0.2f);
    for (const engine::Vec2& point : {engine::Vec2(10, 10), engine::Vec2(window.width / 2, window.height / 2),
                                      engine::Vec2(window.width - 1, window.height - 1)}) {
        harness.tap(point.x, point.y);
    }
    panel->removePanel();
    // 0.1 s is still inside the pop-out, so the backdrop must swallow the next tap; the 0.2 s
    // added afterwards goes past the end.
    harness.advance(0.1f);
    harness.tap(10, 10);
    EXPECT_EQ(heardBelow, 1) << "nothing while open or closing";
    harness.advance(0.2f);
    harness.tap(10, 10);
    EXPECT_EQ(heardBelow, 2) << "the screen hears touches again once the panel is gone";
}

TEST_F(BasePanelTest, TheBackKeyReachesTheOpenPanelAndOtherwiseTheScreen) {
    harness.back();
    EXPECT_EQ(layerBacks, 1);
    BoardPanel* panel = BoardPanel::create();
    panel->showPanel();
    harness.advance(0.2f);
    // The count stays at 1 because the panel takes this key. The third key, with the panel gone,
    // brings it to 2.
    harness.back();
    EXPECT_EQ(layerBacks, 1);
    harness.advance(0.2f);
    EXPECT_EQ(scene->getChildByTag(PANEL_TAG), nullptr) << "the base closes on the back key";
    harness.back();
    EXPECT_EQ(layerBacks, 2);
}

}  // namespace
