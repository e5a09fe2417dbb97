/*
 * Checks the panel that ends a game: the scores it shows, the celebration of a record and the ways
 * out of it. Each test stores a best score and a level score, opens the panel on them and then
 * reads its labels, menus, sounds and emitters. Play again and the back key run the restart
 * callback and close the panel, while home changes the scene and runs no callback. Scores are kept
 * in shared objects that outlast a panel, so the order of the cases matters.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "PanelLookup.h"
#include "PanelWorld.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "rules/LevelData.h"
#include "save/GameData.h"
#include "screens/MenuScene.h"
#include "screens/panels/GameOverPanel.h"
#include "toolkit/RHTextManager.h"

namespace {

using panelstest::captionOf;
using panelstest::childrenOf;
using panelstest::labelTexts;
using panelstest::menusOf;

const char kRecordSound[] = "sounds/effect_new_record.mp3";

std::string text(const char* key) {
    return RHTextManager::getInstance()->getStringByName(key);
}

class GameOverPanelTest : public panelstest::PanelWorld {
protected:
    GameOverPanel* finish(int score, int storedBest) {
        // Both scores are set before the panel is made, because it works from them. By the time
        // this helper returns, the level's score is back at 0.
        GameData::getInstance()->recordHighScore(storedBest);
        LevelData::getInstance()->setScore(score);
        GameOverPanel* panel = GameOverPanel::create();
        // As the callback runs, it notes whether the panel is still on the scene, so a call made
        // after the removal shows up as "restart late".
        panel->setRestartCallback(
            [this, panel] { calls.push_back(onScreen(panel) ? "restart" : "restart late"); });
        panel->showPanel();
        return panel;
    }
    bool onScreen(const engine::Node* panel) const { return scene->getChildByTag(PANEL_TAG) == panel; }
    // The emitters hang on the scene and not on the panel, so they are looked for there.
    std::vector<engine::ParticleSystem*> fireworks() const {
        return childrenOf<engine::ParticleSystem>(scene);
    }

    std::vector<std::string> calls;
};

TEST_F(GameOverPanelTest, TheBestScoreIsKeptOrRecordedAndARecordIsCelebrated) {
    // Equalling the best counts as a record: 0 against 0 and 100 against 100 celebrate, while 50
    // against 100 does not. With 150 against 100, the panel shows and stores 150.
    struct Case {
        int score;
        int storedBest;
        int bestShown;
        bool record;
    };
    // The stored best only grows, so the cases go up.
    for (const Case& c : {Case{0, 0, 0, true}, Case{50, 100, 100, false}, Case{100, 100, 100, true},
                          Case{150, 100, 150, true}}) {
        SCOPED_TRACE(std::to_string(c.score) + " against " + std::to_string(c.storedBest));
        GameOverPanel* panel = finish(c.score, c.storedBest);
        const std::vector<std::string> sounds = takeEffects();
        engine::Node* body = panel->getBody();

        auto* scoreFrame = childrenOf<engine::Sprite>(body).at(0);
        EXPECT_EQ(labelTexts(scoreFrame), std::vector<std::string>{std::to_string(c.score)});
        // The body's own labels come in the order title, caption, best score. The score just
        // reached is missing from them because it sits inside the frame sprite checked above.
        EXPECT_EQ(labelTexts(body), (std::vector<std::string>{text("game_over_title"), text("best_record"),
                                                              std::to_string(c.bestShown)}));
        EXPECT_EQ(GameData::getInstance()->getHighScore(), c.bestShown);
        EXPECT_EQ(LevelData::getInstance()->getScore(), 0) << "the level data is reset at once";

        const auto emitters = fireworks();
        // Only the record sound is counted, so other sounds made while opening do not disturb the
        // check.
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), kRecordSound), c.record ? 1 : 0);
        // A wrong number must stop the test here, because the first two emitters are read by index
        // below.
        ASSERT_EQ(emitters.size(), c.record ? 2u : 0u);
        if (c.record) {
            // One emitter stands at the right edge and one at the left, both at half height. Their
            // angles mirror each other about 90 degrees: 180 - 110 = 70.
            EXPECT_EQ(emitters[0]->getPosition(), engine::Vec2(window.width, window.height / 2));
            EXPECT_FLOAT_EQ(emitters[0]->getAngle(), 110);
            EXPECT_EQ(emitters[1]->getPosition(), engine::Vec2(0, window.height / 2));
            EXPECT_FLOAT_EQ(emitters[1]->getAngle(), 70);
            for (auto* emitter : emitters) {
                EXPECT_EQ(emitter->getLocalZOrder(), 999);
                EXPECT_TRUE(emitter->isAutoRemoveOnFinish());
            }
        }
        // Long enough for both emitters to finish. Any left over would also spoil the count of two
        // in the next case.
        harness.advance(20);
        EXPECT_TRUE(fireworks().empty()) << "the emitters remove themselves";
        panel->removePanel();
        settle();
    }
}

TEST_F(GameOverPanelTest, LaysOutScoreBestAndTheButtons) {
    // 70 stays below the stored 90, so the layout is checked without a celebration.
    GameOverPanel* panel = finish(70, 90);
    engine::Node* body = panel->getBody();
    const engine::Size board = body->getContentSize();
    EXPECT_EQ(body->getPosition(), engine::Vec2(window.width / 2, window.height / 2));
    const auto labels = childrenOf<engine::Label>(body);
    // The labels are read by index: 0 is the title, 1 the caption and 2 the best score.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_FLOAT_EQ(labels[0]->getFontSize(), board.width * 0.12f);
    EXPECT_EQ(labels[1]->getAnchorPoint(), engine::Vec2(0, 0.5f)) << "the caption starts at its position";
    EXPECT_EQ(labels[1]->getPosition(), engine::Vec2(board.width * 0.2f, board.height * 0.55f));
    EXPECT_EQ(labels[2]->getPosition(), engine::Vec2(board.width * 0.5f, board.height * 0.45f));
    EXPECT_FLOAT_EQ(labels[2]->getFontSize(), 42);
    EXPECT_EQ(labels[2]->getOutlineSize(), 0);

    const auto menus = menusOf(body);
    ASSERT_EQ(menus.size(), 2u);
    // Play again has a menu of its own, and the second menu is the row that holds home. Other
    // tests press the buttons by these indexes.
    ASSERT_EQ(menus[0].size(), 1u);
    EXPECT_EQ(captionOf(menus[0][0]), text("str_play_again"));
    EXPECT_EQ(menus[0][0]->getPosition(), engine::Vec2(board.width * 0.5f, board.height * 0.32f));
    ASSERT_EQ(menus[1].size(), 1u) << "without a platform answer only home is offered";
    EXPECT_EQ(captionOf(menus[1][0]), text("str_home_page"));
    // The position counts from the menu's origin, so 0 puts a lone button in the middle of the
    // row.
    EXPECT_FLOAT_EQ(menus[1][0]->getPositionX(), 0) << "centred";
}

TEST_F(GameOverPanelTest, PlayAgainAndTheBackKeyRunTheRestartCallbackThenClose) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "play again");
        calls.clear();
        GameOverPanel* panel = finish(10, 20);
        settle();
        // The sounds of opening are dropped, so the check below sees only the one made by the
        // answer.
        takeEffects();
        if (byKey) {
            harness.back();
        } else {
            tapNode(menusOf(panel->getBody())[0][0]);
        }
        EXPECT_EQ(calls, std::vector<std::string>{"restart"});
        EXPECT_EQ(takeEffects(), std::vector<std::string>{"sounds/effect_button.wav"});
        settle();
        EXPECT_EQ(scene->getChildByTag(PANEL_TAG), nullptr);
        EXPECT_EQ(layerBacks, 0);
    }
}

TEST_F(GameOverPanelTest, AClosingPanelTakesNoSecondAnswer) {
    // Play again, then again, the back key or home while the panel pops out.
    for (int second : {0, 1, -1}) {
        SCOPED_TRACE(second);
        calls.clear();
        GameOverPanel* panel = finish(10, 20);
        settle();
        takeEffects();
        tapNode(menusOf(panel->getBody())[0][0]);
        // A value of 0 or more is the index of the menu to press, 0 for play again and 1 for home;
        // -1 stands for the back key.
        if (second < 0) {
            harness.back();
        } else {
            tapNode(menusOf(panel->getBody())[size_t(second)][0]);
        }
        EXPECT_EQ(calls, std::vector<std::string>{"restart"});
        EXPECT_EQ(takeEffects(), std::vector<std::string>{"sounds/effect_button.wav"});
        // Home would replace the running scene, so finding the old one still there shows that the
        // late press was ignored.
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
        settle();
        EXPECT_EQ(scene->getChildByTag(PANEL_TAG), nullptr);
        EXPECT_EQ(calls, std::vector<std::string>{"restart"});
        EXPECT_EQ(layerBacks, 0);
    }
}

TEST_F(GameOverPanelTest, HomeReplacesTheSceneWithoutTheCallback) {
    GameOverPanel* panel = finish(10, 20);
    settle();
    tapNode(menusOf(panel->getBody())[1][0]);
    // The new scene is already running right after the tap, before any settling.
    EXPECT_NE(dynamic_cast<MenuScene*>(engine::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_EQ(panel->getParent(), scene) << "not closed first: it leaves with the old scene";
    // Full scale means that no pop-out was started. The panel is read after the change of scene,
    // so it and the old scene must still be alive at this point.
    EXPECT_FLOAT_EQ(panel->getBody()->getScale(), 1.0f);
    // Time passes before the last check, so a callback that came late would be noticed too.
    settle();
    EXPECT_TRUE(calls.empty());
}

}  // namespace
