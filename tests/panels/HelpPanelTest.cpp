#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PanelLookup.h"
#include "PanelWorld.h"
#include "engine/files/Device.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/ui/ScrollView.h"
#include "screens/panels/HelpPanel.h"
#include "toolkit/RHTextManager.h"

namespace {

using panelstest::childrenOf;
using panelstest::menusOf;

// Added to the second 0.1 second step so that rounding cannot leave a 0.2 second action just short
// of its end.
constexpr float kFrame = 1.0f / 60;

class HelpPanelTest : public panelstest::PanelWorld {
protected:
    HelpPanel* open(HELP_SHOW mode, bool withCallback) {
        HelpPanel* panel = HelpPanel::create();
        if (withCallback) {
            // Records whether the panel is still attached at the moment of the call, so one list
            // shows both how often the callback ran and whether it ran before removal.
            panel->setCloseCallback([this, panel] { closes.push_back(onScreen(panel)); });
        }
        panel->showView(mode);
        return panel;
    }
    bool onScreen(const engine::Node* panel) const { return scene->getChildByTag(PANEL_TAG) == panel; }
    static engine::ScrollView* viewOf(const HelpPanel* panel) {
        return childrenOf<engine::ScrollView>(panel->getBody()).at(0);
    }
    // What the four pages take: their texts and pictures plus the gaps between them.
    static float pagesHeight(const engine::ScrollView* view) {
        // Four pages have three gaps of 80 between them, 240 in all.
        float height = 3 * 80;
        for (engine::Node* child : view->getContainer()->getChildren()) {
            height += child->getContentSize().height;
        }
        return height;
    }

    std::vector<bool> closes;  // whether the panel was still on screen at each close callback
};

TEST_F(HelpPanelTest, FromTheMenuItZoomsInAndOutWithTitleBarAndBackButton) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "back button");
        HelpPanel* panel = open(HELP_SHOW_MENU, false);
        ASSERT_TRUE(onScreen(panel));
        EXPECT_EQ(panel->getLocalZOrder(), 900);
        EXPECT_EQ(panel->getShowMode(), HELP_SHOW_MENU);
        engine::Node* body = panel->getBody();
        // Read before time advances, so this is the state the zoom starts from.
        EXPECT_FLOAT_EQ(body->getScale(), 0);
        // Halfway through the zoom. The wide bounds allow for easing while still ruling out a jump
        // to either end.
        harness.advance(0.1f);
        EXPECT_GT(body->getScale(), 0.2f);
        EXPECT_LT(body->getScale(), 0.8f);
        harness.advance(0.1f + kFrame);
        EXPECT_FLOAT_EQ(body->getScale(), 1);

        engine::ScrollView* view = viewOf(panel);
        const auto bars = childrenOf<engine::Sprite>(body);
        ASSERT_EQ(bars.size(), 2u);
        const float topBar = bars[0]->getContentSize().height;
        // The content is a bottom margin cut to a whole number, then the pages, then room for the
        // title bar. In a window 1280 high the margin is 153.6, cut to 153.
        EXPECT_FLOAT_EQ(view->getInnerContainerSize().height,
                        std::trunc(window.height * 0.12f) + pagesHeight(view) + topBar);
        EXPECT_EQ(bars[0]->getLocalZOrder(), 2);
        EXPECT_EQ(bars[0]->getPosition(), engine::Vec2(window.width / 2, window.height));
        EXPECT_EQ(panelstest::labelTexts(bars[0]),
                  std::vector<std::string>{RHTextManager::getInstance()->getStringByName("help_title")});
        const auto backMenus = menusOf(bars[1]);
        ASSERT_EQ(backMenus.size(), 1u);
        engine::MenuItem* back = backMenus[0].at(0);
        EXPECT_EQ(panelstest::captionOf(back), RHTextManager::getInstance()->getStringByName("btn_back_str"));

        // Empties the sound list so that the closing click is the only entry compared below.
        takeEffects();
        if (byKey) {
            harness.back();
        } else {
            tapNode(back);
        }
        EXPECT_EQ(takeEffects(), std::vector<std::string>{"sounds/effect_button.wav"});
        harness.advance(0.1f);
        EXPECT_TRUE(onScreen(panel));
        EXPECT_LT(body->getScale(), 0.8f);
        harness.advance(0.1f + kFrame);
        EXPECT_FALSE(onScreen(panel));
        // The panel took the back key itself; had the layer seen it, this count would have risen.
        EXPECT_EQ(layerBacks, 0);
    }
}

TEST_F(HelpPanelTest, InTheGameASheetSlidesInLeavingAStripAndOutBeforeTheCallback) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "arrow");
        // Both passes share one fixture, so the record of the first must not reach the second.
        closes.clear();
        HelpPanel* panel = open(HELP_SHOW_GAME, true);
        engine::Node* body = panel->getBody();
        // The sheet starts one full window width to the right, just off screen, and stops at x =
        // 100, which leaves a strip of that width free on the left.
        EXPECT_EQ(body->getPosition(), engine::Vec2(window.width, 0));
        harness.advance(0.1f);
        EXPECT_GT(body->getPositionX(), 100);
        EXPECT_LT(body->getPositionX(), window.width);
        harness.advance(0.1f + kFrame);
        EXPECT_EQ(body->getPosition(), engine::Vec2(100, 0));

        engine::ScrollView* view = viewOf(panel);
        // Moves the view back by half the strip so that the pages sit in the middle of the visible
        // sheet. In a window 720 wide a page centred at 360 lands at 100 - 50 + 360 = 410, halfway
        // between 100 and 720.
        EXPECT_EQ(view->getPosition(), engine::Vec2(-50, 0));
        // Only the lower margin is cut to a whole number. At a height of 1290 the lower one is 64
        // and the upper one 64.5.
        EXPECT_FLOAT_EQ(view->getInnerContainerSize().height,
                        std::trunc(window.height * 0.05f) + pagesHeight(view) + window.height * 0.05f);
        engine::MenuItem* arrow = menusOf(body).at(0).at(0);
        EXPECT_FLOAT_EQ(PanelWorld::centreOf(arrow).y, window.height / 2);
        // The arrow's left edge lies on the sheet's left edge, so its centre is half its width
        // further in.
        EXPECT_FLOAT_EQ(PanelWorld::centreOf(arrow).x, 100 + arrow->getContentSize().width / 2);

        takeEffects();
        if (byKey) {
            harness.back();
        } else {
            tapNode(arrow);
        }
        harness.advance(0.1f);
        EXPECT_TRUE(closes.empty()) << "the callback waits for the slide";
        harness.back();  // a second close while sliding out must not close twice
        EXPECT_GT(body->getPositionX(), 100);
        EXPECT_EQ(takeEffects(), std::vector<std::string>{"sounds/effect_button.wav"})
            << "the second close is not taken at all";
        harness.advance(0.1f + kFrame);
        // One entry means one call, and its value true means the panel was still attached at that
        // time.
        EXPECT_EQ(closes, std::vector<bool>{true}) << "once, just before the panel goes";
        EXPECT_FALSE(onScreen(panel));
        harness.back();
        settle();
        EXPECT_EQ(closes.size(), 1u);
        EXPECT_EQ(layerBacks, 1) << "with the help gone the key is the screen's again";
        // Cleared for the second pass, which expects to count from zero again.
        layerBacks = 0;
    }
}

TEST_F(HelpPanelTest, PagesStackUpwardsTextUnderItsPicture) {
    HelpPanel* panel = HelpPanel::create();
    // Builds the view directly, without showing the panel. The argument is the height at which the
    // lowest page starts.
    engine::ScrollView* view = panel->buildScrollView(37);
    const auto& children = view->getContainer()->getChildren();
    ASSERT_EQ(children.size(), 8u);
    // Follows the expected lower edge of each page. With a text 100 high and a picture 200 high,
    // the first text sits at 37, its picture at 137 and the next text at 37 + 300 + 80 = 417.
    float y = 37;
    for (size_t page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        // Children come in pairs, text before picture, so page 3 is found at indexes 6 and 7.
        auto* words = dynamic_cast<engine::Label*>(children[2 * page]);
        engine::Node* picture = children[2 * page + 1];
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->getString(),
                  RHTextManager::getInstance()->getStringByName("info_help_" + std::to_string(page)));
        EXPECT_LE(words->getContentSize().width, window.width * 0.56f);
        // Anchored at the middle of its lower edge, so the position is where the text begins and
        // adding its height gives the place of the picture.
        EXPECT_EQ(words->getAnchorPoint(), engine::Vec2(0.5f, 0));
        EXPECT_EQ(words->getPosition(), engine::Vec2(window.width / 2, y));
        EXPECT_EQ(picture->getPosition(), engine::Vec2(window.width / 2, y + words->getContentSize().height));
        EXPECT_GT(picture->getContentSize().height, 0);
        y += words->getContentSize().height + picture->getContentSize().height + (page < 3 ? 80 : 0);
    }
    // No gap follows the last page, so y now stands at the top of the last picture, and the
    // content ends exactly there.
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, y);
    EXPECT_EQ(view->getContentSize(), window);
}

// At a desktop the keys' text tops the four pages, 80 above the last, where the help opens; on a
// phone the help is the four pages alone.
TEST_F(HelpPanelTest, AtADesktopTheKeysTopThePagesAndAPhoneShowsThePagesAlone) {
    const std::string keysText = RHTextManager::getInstance()->getStringByName(HelpPanel::kKeysPage);
    ASSERT_FALSE(keysText.empty());
    for (const bool desktop : {false, true}) {
        SCOPED_TRACE(desktop ? "desktop" : "phone");
        engine::Device::setHasKeyboard(desktop);
        engine::ScrollView* view = HelpPanel::create()->buildScrollView(37);
        const auto& children = view->getContainer()->getChildren();
        ASSERT_EQ(children.size(), desktop ? 9u : 8u);
        float pagesTop = 37 + 3 * 80;
        for (size_t i = 0; i < 8; ++i) {
            pagesTop += children[i]->getContentSize().height;
        }
        std::vector<std::string> texts;
        for (engine::Node* child : children) {
            if (auto* words = dynamic_cast<engine::Label*>(child)) {
                texts.push_back(words->getString());
            }
        }
        EXPECT_EQ(std::count(texts.begin(), texts.end(), keysText), desktop ? 1 : 0);
        if (!desktop) {
            EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, pagesTop);
            continue;
        }
        auto* keys = dynamic_cast<engine::Label*>(children[8]);
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->getString(), keysText);
        EXPECT_EQ(keys->getAnchorPoint(), engine::Vec2(0.5f, 0));
        EXPECT_EQ(keys->getPosition(), engine::Vec2(window.width / 2, pagesTop + 80));
        EXPECT_LE(keys->getContentSize().width, window.width * 0.56f);
        EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, pagesTop + 80 + keys->getContentSize().height);
    }
}

TEST_F(HelpPanelTest, TheSheetIsLoadedWhileAPanelLivesAndAnUnknownModeBuildsNothing) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("res/help.plist"));
    // The value 7 selects a mode for which the panel has no view. The panel still goes on screen,
    // with an empty body.
    HelpPanel* panel = open(HELP_SHOW(7), true);
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("res/help.plist"));
    EXPECT_EQ(panel->getBody()->getChildrenCount(), 0u);
    panel->onClose(nullptr);
    settle();
    EXPECT_TRUE(onScreen(panel)) << "nothing to close";
    EXPECT_TRUE(closes.empty());
    panel->removeFromParent();
    // The sheet is checked only after a frame, which gives the removal time to take effect.
    harness.frame();
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("res/help.plist"));
}

TEST_F(HelpPanelTest, AFingerScrollsThePagesThroughThePanel) {
    HelpPanel* panel = open(HELP_SHOW_MENU, false);
    settle();
    engine::ScrollView* view = viewOf(panel);
    const float top = view->getContentOffset().y;
    EXPECT_FLOAT_EQ(top, view->minContainerOffset().y) << "the pages open at the top of their content";
    const float x = window.width / 2;
    // The drag covers 0.2 of the window height in two steps, each with its own frame. In a window
    // 1000 high the offset should therefore grow by 200.
    harness.touchDown(x, window.height * 0.4f);
    harness.frame();
    harness.touchMove(x, window.height * 0.5f);
    harness.frame();
    harness.touchMove(x, window.height * 0.6f);
    harness.frame();
    harness.touchUp(x, window.height * 0.6f);
    settle();
    EXPECT_NEAR(view->getContentOffset().y, top + window.height * 0.2f, 0.5f)
        << "a finger moving up brings the lower pages into view";
    EXPECT_TRUE(onScreen(panel));
}

}  // namespace
