/*
 * Checks the pause panel's layout, its answers to continue, restart, home and the back key, its
 * sound switch, and how long its pictures stay loaded. The tests open a panel whose callbacks
 * write words into a shared list, press something, and compare that list with the sounds played.
 * The comparison is made once right after the press and again after the panel has closed, which
 * catches a callback that runs late or twice.
 */
#include <string>
#include <vector>

#include "PanelLookup.h"
#include "PanelWorld.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/MenuItemToggle.h"
#include "screens/MenuScene.h"
#include "screens/panels/GameOverPanel.h"
#include "screens/panels/PausePanel.h"
#include "toolkit/RHSoundEngine.h"
#include "toolkit/RHTextManager.h"

namespace {

using engine::MenuItem;
using panelstest::captionOf;
using panelstest::menusOf;

// A list of one, so comparing with it also proves that the click was played once only.
const std::vector<std::string> kClick{"sounds/effect_button.wav"};

std::string text(const char* key) {
    return RHTextManager::getInstance()->getStringByName(key);
}

bool loaded(const char* image) {
    // This is a lookup in the cache and does not load the picture, so asking leaves the answer
    // unchanged.
    return engine::TextureCache::getInstance()->getTextureForKey(image) != nullptr;
}

class PausePanelTest : public panelstest::PanelWorld {
protected:
    PausePanel* open() {
        PausePanel* panel = PausePanel::create();
        // The word written depends on whether the panel is still attached, so a callback that runs
        // after removal fails the comparison as a late one.
        panel->setResumeCallback(
            [this, panel] { calls.push_back(onScreen(panel) ? "resume" : "resume late"); });
        panel->setRestartCallback(
            [this, panel] { calls.push_back(onScreen(panel) ? "restart" : "restart late"); });
        panel->showPanel();
        // Lets the entry finish before anything is tapped, because a tap goes to where the node
        // lies at that moment. Sounds made on the way are then dropped.
        settle();
        takeEffects();
        return panel;
    }
    bool onScreen(const engine::Node* panel) const { return scene->getChildByTag(PANEL_TAG) == panel; }
    static MenuItem* item(const PausePanel* panel, size_t menu, size_t index) {
        // Menu 0 is the column with continue at 0 and restart at 1; menu 1 is the row with home at
        // 0 and the sound switch at 1. An index out of range throws and so fails the test.
        return menusOf(panel->getBody()).at(menu).at(index);
    }
    static engine::MenuItemToggle* soundSwitch(const PausePanel* panel) {
        return dynamic_cast<engine::MenuItemToggle*>(item(panel, 1, 1));
    }

    std::vector<std::string> calls;
};

TEST_F(PausePanelTest, LaysOutTitleTwoButtonColumnAndHomeBesideTheSoundSwitch) {
    PausePanel* panel = open();
    engine::Node* body = panel->getBody();
    const engine::Size board = body->getContentSize();
    EXPECT_EQ(body->getPosition(), engine::Vec2(window.width / 2, window.height / 2));
    auto titles = panelstest::childrenOf<engine::Label>(body);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0]->getString(), text("pause_title"));
    EXPECT_FLOAT_EQ(titles[0]->getFontSize(), board.width * 0.11f);
    EXPECT_EQ(titles[0]->getPosition(), engine::Vec2(board.width * 0.5f, board.height * 0.93f));

    const auto menus = menusOf(body);
    ASSERT_EQ(menus.size(), 2u);
    ASSERT_EQ(menus[0].size(), 2u);
    EXPECT_EQ(captionOf(menus[0][0]), text("str_continue"));
    EXPECT_EQ(captionOf(menus[0][1]), text("str_restart"));
    EXPECT_GT(menus[0][0]->getPositionY(), menus[0][1]->getPositionY()) << "continue on top";
    // Lower edge of the upper button minus upper edge of the lower one. On a board 500 high the
    // expected gap is 20.
    const float columnGap = (menus[0][0]->getPositionY() - menus[0][0]->getContentSize().height / 2) -
                            (menus[0][1]->getPositionY() + menus[0][1]->getContentSize().height / 2);
    EXPECT_NEAR(columnGap, board.height * 0.04f, 0.01f);
    ASSERT_EQ(menus[1].size(), 2u);
    EXPECT_EQ(captionOf(menus[1][0]), text("str_home_page"));
    EXPECT_LT(menus[1][0]->getPositionX(), menus[1][1]->getPositionX()) << "home on the left";
    // The same measure sideways, as a share of the board's width: 12 on a board 600 wide.
    const float rowGap = (menus[1][1]->getPositionX() - menus[1][1]->getContentSize().width / 2) -
                         (menus[1][0]->getPositionX() + menus[1][0]->getContentSize().width / 2);
    EXPECT_NEAR(rowGap, board.width * 0.02f, 0.01f);
    // State 0 is sound on and state 1 is sound off; the switch test further down relies on this
    // order.
    const auto& states = soundSwitch(panel)->getSubItems();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(captionOf(states[0].get()), text("btn_sound_on_str"));
    EXPECT_EQ(captionOf(states[1].get()), text("btn_sound_off_str"));
}

TEST_F(PausePanelTest, ContinueRestartAndBackSoundThenCloseWhileTheirCallbackRuns) {
    struct Case {
        const char* name;
        int press;  // 0 continue, 1 restart, -1 the back key
        std::vector<std::string> expected;
    };
    // The back key is expected to act as continue, so it writes the same word.
    for (const Case& c : {Case{"continue", 0, {"resume"}}, Case{"restart", 1, {"restart"}},
                          Case{"back key", -1, {"resume"}}}) {
        SCOPED_TRACE(c.name);
        calls.clear();
        PausePanel* panel = open();
        if (c.press < 0) {
            harness.back();
        } else {
            tapNode(item(panel, 0, size_t(c.press)));
        }
        // Compared before the closing animation is given time, so the callback has to run with the
        // press and not at the end of the animation.
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(takeEffects(), kClick);
        harness.frame();
        EXPECT_LT(panel->getBody()->getScale(), 1.0f) << "already shrinking";
        settle();
        EXPECT_EQ(scene->getChildByTag(PANEL_TAG), nullptr);
        // Repeated after the panel is gone, to show that closing did not call back again.
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(layerBacks, 0);
    }
}

TEST_F(PausePanelTest, AClosingPanelTakesNoSecondAnswer) {
    struct Case {
        const char* name;
        int first;  // 0 continue, 1 restart, 2 home, -1 the back key
        int second;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"continue twice", 0, 0, {"resume"}},
        {"continue then restart", 0, 1, {"resume"}},
        {"restart then the back key", 1, -1, {"restart"}},
        {"the back key then home", -1, 2, {"resume"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        PausePanel* panel = open();
        // Nothing settles between the two presses, so the second one reaches a panel that is still
        // on its way out.
        for (int press : {c.first, c.second}) {
            if (press < 0) {
                harness.back();
            } else {
                // Values 0 and 1 pick from the column, and 2 picks the home button in the other
                // menu.
                tapNode(press < 2 ? item(panel, 0, size_t(press)) : item(panel, 1, 0));
            }
        }
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(takeEffects(), kClick);
        // A home press that comes second must not change the scene either.
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
        settle();
        EXPECT_EQ(scene->getChildByTag(PANEL_TAG), nullptr);
        EXPECT_EQ(calls, c.expected);
        // In the case where the back key comes second, the closing panel still takes it and the
        // layer does not.
        EXPECT_EQ(layerBacks, 0);
    }
}

TEST_F(PausePanelTest, HomeReplacesTheSceneWithoutEitherCallback) {
    PausePanel* panel = open();
    tapNode(item(panel, 1, 0));
    // Only the first sound is compared, so anything played after the click does not matter here.
    EXPECT_EQ(takeEffects().front(), kClick.front());
    EXPECT_NE(dynamic_cast<MenuScene*>(engine::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_EQ(panel->getParent(), scene) << "not closed first: it leaves with the old scene";
    EXPECT_FLOAT_EQ(panel->getBody()->getScale(), 1.0f);
    settle();
    EXPECT_TRUE(calls.empty());
}

TEST_F(PausePanelTest, TheSoundSwitchStartsFromTheSoundEngineAndFlipsIt) {
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        // Set before the panel is opened, because the switch takes its starting state from the
        // engine.
        RHSoundEngine::getInstance()->setSoundEnable(soundOn);
        PausePanel* panel = open();
        engine::MenuItemToggle* toggle = soundSwitch(panel);
        EXPECT_EQ(toggle->getSelectedIndex(), soundOn ? 0u : 1u);
        for (int tap = 1; tap <= 2; ++tap) {
            tapNode(toggle);
            // Odd taps reverse the starting state and even taps restore it. Starting with sound
            // on, the first tap gives off and index 1, the second gives on and index 0.
            const bool nowOn = (tap % 2 == 1) ? !soundOn : soundOn;
            EXPECT_EQ(toggle->getSelectedIndex(), nowOn ? 0u : 1u);
            EXPECT_EQ(RHSoundEngine::getInstance()->isSoundEnable(), nowOn);
        }
        panel->removePanel();
        settle();
    }
}

TEST_F(PausePanelTest, ThePicturesStayLoadedWhileSomePanelUsingThemExists) {
    {
        // The reference alone keeps the panel alive, without a scene. It ends with the block, and
        // the frame after that completes the release.
        engine::RefPtr<PausePanel> pause(PausePanel::create());
        EXPECT_TRUE(loaded("imgs/common_panel.png"));
        EXPECT_TRUE(loaded("imgs/common_board.png"));
    }
    harness.frame();
    EXPECT_FALSE(loaded("imgs/common_panel.png"));
    EXPECT_FALSE(loaded("imgs/common_board.png"));

    // This panel is never shown: holding it is enough to keep the shared picture loaded. It does
    // not use the board picture, which therefore goes with the pause panel.
    engine::RefPtr<GameOverPanel> gameOver(GameOverPanel::create());
    PausePanel* pause = open();
    pause->removePanel();
    settle();
    harness.frame();
    EXPECT_FALSE(loaded("imgs/common_board.png"));
    EXPECT_TRUE(loaded("imgs/common_panel.png")) << "the game-over panel still holds it";
    gameOver.reset();
    harness.frame();
    EXPECT_FALSE(loaded("imgs/common_panel.png"));
}

}  // namespace
