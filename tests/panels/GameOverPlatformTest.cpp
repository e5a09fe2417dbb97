/*
 * Drives the game-over panel against a Java platform class in a running VM, checking which static
 * calls reach Java and what the panel's bottom row shows in return. The two offer flags go to Java
 * before a panel is opened, and the calls come back as one string in which a semicolon follows
 * each name. Reading that string also empties it, so a test reads it once to drop old calls and
 * again to see new ones.
 */
#include <string>
#include <vector>

#include "PanelLookup.h"
#include "PanelWorld.h"
#include "engine/jni/JavaBridge.h"
#include "engine/jni/JavaVM.h"
#include "platform/PlatformHandler.h"
#include "rules/LevelData.h"
#include "screens/panels/GameOverPanel.h"
#include "toolkit/RHTextManager.h"

namespace {

using panelstest::captionOf;
using panelstest::menusOf;

constexpr const char* kClass = PlatformHandler::kJavaClass;

void offer(bool moreGames, bool rating) {
    engine::jni::callStaticVoidMethod(kClass, "offer", "(ZZ)V", moreGames, rating);
}

std::string takeCalls() {
    return engine::jni::callStaticStringMethod(kClass, "takeCalls", "()Ljava/lang/String;");
}

std::string text(const char* key) {
    return RHTextManager::getInstance()->getStringByName(key);
}

class GameOverPlatformTest : public panelstest::PanelWorld {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(engine::jni::startJavaVM(PANELS_JAVA_CLASSES)); }
    // Drops calls left by an earlier test, since the expectations compare the complete string.
    void SetUp() override { takeCalls(); }

    GameOverPanel* finish(bool moreGames, bool rating) {
        // The flags are set before the panel exists, because it has asked for them by the time
        // this method returns.
        offer(moreGames, rating);
        GameOverPanel* panel = GameOverPanel::create();
        panel->showPanel();
        settle();
        return panel;
    }
};

TEST_F(GameOverPlatformTest, TheBottomRowHoldsTheOfferedButtonsWithGapsThatShrinkAsTheyGrow) {
    struct Case {
        bool moreGames;
        bool rating;
        std::vector<std::string> captions;
        float gap;
    };
    const Case cases[] = {
        {false, false, {text("str_home_page")}, 30},
        {true, false, {text("str_home_page"), text("btn_more_game_str")}, 15},
        {false, true, {text("str_home_page"), text("btn_rate_str")}, 15},
        {true, true, {text("str_home_page"), text("btn_more_game_str"), text("btn_rate_str")}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moreGames ? "more games " : "") + (c.rating ? "rating" : ""));
        GameOverPanel* panel = finish(c.moreGames, c.rating);
        EXPECT_EQ(takeCalls(), "isShowMoreGameBtn;isShowRateGameBtn;showInterstitialAd;");
        const auto row = menusOf(panel->getBody()).at(1);
        std::vector<std::string> captions;
        for (engine::MenuItem* button : row) {
            captions.push_back(captionOf(button));
        }
        EXPECT_EQ(captions, c.captions);
        // Measures from the right edge of one button to the left edge of the next. Two buttons 100
        // wide centred at -57.5 and 57.5 have facing edges at -7.5 and 7.5, a gap of 15.
        for (size_t i = 1; i < row.size(); ++i) {
            const float gap = (row[i]->getPositionX() - row[i]->getContentSize().width / 2) -
                              (row[i - 1]->getPositionX() + row[i - 1]->getContentSize().width / 2);
            EXPECT_NEAR(gap, c.gap, 0.01f);
        }
        EXPECT_NEAR(row.front()->getPositionX() + row.back()->getPositionX(), 0, 0.01f) << "centred";
        panel->removePanel();
        settle();
    }
}

TEST_F(GameOverPlatformTest, MoreGamesAndRatingAskThePlatformAndLeaveThePanelOpen) {
    GameOverPanel* panel = finish(true, true);
    // Forgets the questions asked while opening, so that only the taps below are compared.
    takeCalls();
    takeEffects();
    const auto row = menusOf(panel->getBody()).at(1);
    // The second round shows that a press does not use a button up. Index 0 is the home button and
    // is left alone.
    for (int round = 0; round < 2; ++round) {
        tapNode(row[1]);
        tapNode(row[2]);
    }
    EXPECT_EQ(takeCalls(), "showMoreGame;rateGame;showMoreGame;rateGame;");
    EXPECT_EQ(takeEffects().size(), 4u);
    settle();
    EXPECT_EQ(scene->getChildByTag(PANEL_TAG), panel);
}

}  // namespace
