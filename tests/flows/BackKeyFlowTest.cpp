/*
 * Drives the whole game through the GameWorld harness and presses the back key in each phase,
 * checking the board state and the open panel after it. Time moves only when a test advances the
 * harness, so the tests can place a key press before or after a delayed step. The parameterised
 * tests cover the short gap between entering the game screen and the start, with and without the
 * first help.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "engine/events/EventDispatcher.h"
#include "platform/PlatformHandler.h"

namespace {

using BackKeyFlowTest = GameWorld;

// One game through every phase, answering each with the back key.
TEST_F(BackKeyFlowTest, BackKeyInEveryPhaseOfAGame) {
    launch();
    // Calls the platform's callback directly to report an advertisement as ready. Without one, an
    // overflow leads straight to the game-over animation and the revive offer below would not
    // appear.
    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdReady(nullptr, nullptr, JNI_TRUE);
    tapPlay();
    harness.advance(0.15f);

    // Waiting for the first help: closes it, and the game starts once it has slid out.
    ASSERT_NE(openPanel<HelpPanel>(), nullptr);
    harness.advance(0.3f);
    harness.back();
    // The key press closes the help, but the state changes only after the panel has left, so it is
    // still NONE here and PLAYING 0.3 s later.
    EXPECT_EQ(board()->getGameState(), GAME_STATE_NONE);
    harness.advance(0.3f);
    EXPECT_EQ(panelCount(), 0);
    ASSERT_EQ(board()->getGameState(), GAME_STATE_PLAYING);

    // Playing: pauses.
    harness.back();
    EXPECT_NE(openPanel<PausePanel>(), nullptr);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PAUSE);

    // Paused: continues.
    harness.advance(0.3f);
    harness.back();
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    EXPECT_FALSE(game()->getIsPaused());
    harness.advance(0.3f);
    EXPECT_EQ(panelCount(), 0);

    // Help during play: closes it and play goes on.
    tapAt(helpButtonPlace());
    ASSERT_NE(openPanel<HelpPanel>(), nullptr);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PAUSE);
    harness.advance(0.3f);
    harness.back();
    harness.advance(0.3f);
    EXPECT_EQ(panelCount(), 0);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);

    // The revive offer: declines it.
    ASSERT_TRUE(dropUntilOverflow());
    harness.advance(0.1f);
    ASSERT_NE(openPanel<ConfirmPanel>(), nullptr);
    harness.advance(0.3f);
    harness.back();
    EXPECT_EQ(board()->getGameState(), GAME_STATE_OVER_ANIMATION);
    harness.advance(0.3f);

    // The game-over animation: nothing.
    harness.back();
    // One frame gives a wrongly opened panel the chance to appear before the count.
    harness.frame();
    EXPECT_EQ(panelCount(), 0);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_OVER_ANIMATION);

    // Game over: a new game.
    harness.advance(2.5f);
    ASSERT_NE(openPanel<GameOverPanel>(), nullptr);
    harness.advance(0.3f);
    harness.back();
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    // An empty board tells a new game from the lost one being resumed.
    EXPECT_TRUE(board()->getBlockMap().empty());
}

// The game paused in the moment between entering the game screen and the start.
class BeforeTheStartTest : public GameWorld, public ::testing::WithParamInterface<bool> {};

TEST_P(BeforeTheStartTest, TheStartWaitsForThePausePanelToClose) {
    const bool firstGame = GetParam();
    if (!firstGame) {
        helpAlreadySeen();
    }
    launch();
    tapPlay();
    // No time passes between entering the screen and this press, so the pause comes before the
    // delayed start.
    harness.back();
    ASSERT_NE(openPanel<PausePanel>(), nullptr);
    // Longer than the start's delay, so the start falls due while the panel is open and has to be
    // held back.
    harness.advance(0.5f);
    EXPECT_EQ(panelCount(), 1) << "the first help does not come over the pause panel";
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PAUSE);
    EXPECT_EQ(board()->getCurrentGroup(), nullptr) << "no game starts under the panel";

    harness.back();  // continue
    harness.advance(0.3f);
    EXPECT_FALSE(game()->getIsPaused());
    EXPECT_EQ(openPanel<PausePanel>(), nullptr);
    if (firstGame) {
        EXPECT_NE(openPanel<HelpPanel>(), nullptr);
        EXPECT_EQ(board()->getGameState(), GAME_STATE_NONE);
    } else {
        EXPECT_EQ(panelCount(), 0);
        EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    }
}

TEST_P(BeforeTheStartTest, ContinuingBeforeTheStartFellDueStillWaitsForIt) {
    if (!GetParam()) {
        helpAlreadySeen();
    }
    launch();
    tapPlay();
    harness.back();
    // Both presses fall before the start is due. Continuing must not start the game early: the
    // state goes back to NONE, and the normal delay then leads to the help or to play.
    harness.back();  // continue at once
    EXPECT_EQ(board()->getGameState(), GAME_STATE_NONE);
    EXPECT_EQ(board()->getCurrentGroup(), nullptr);
    harness.advance(0.15f);
    EXPECT_EQ(openPanel<HelpPanel>() != nullptr, GetParam());
    EXPECT_EQ(board()->getGameState(), GetParam() ? GAME_STATE_NONE : GAME_STATE_PLAYING);
}

INSTANTIATE_TEST_SUITE_P(Games, BeforeTheStartTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "FirstGame" : "LaterGame");
                         });

TEST_F(BackKeyFlowTest, WhileTheAdvertisementRunsTheBackKeyPauses) {
    helpAlreadySeen();
    launch();
    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdReady(nullptr, nullptr, JNI_TRUE);
    tapPlay();
    harness.advance(0.15f);
    ASSERT_TRUE(dropUntilOverflow());
    harness.advance(0.1f);
    // The first item accepts the offer. The ad's end is not reported in this test, so the game is
    // still waiting for it when the key is pressed.
    tapNode(itemsIn(openPanel<ConfirmPanel>())[0]);
    harness.advance(0.3f);
    ASSERT_EQ(panelCount(), 0);
    harness.back();
    EXPECT_NE(openPanel<PausePanel>(), nullptr);
    EXPECT_TRUE(game()->getIsPaused());
}

TEST_F(BackKeyFlowTest, OnTheMenuTheBackKeyAsksThePlatformOrClosesTheOpenPanel) {
    launch();
    // Discards the lines written during launch, so that the counts below concern the key alone.
    harness.takeLog();
    engine::EventDispatcher* keys = engine::Director::getInstance()->getEventDispatcher();
    keys->keyPressed(engine::KeyCode::BACK);
    harness.advance(0.5f);
    const std::vector<std::string> held = harness.takeLog();
    EXPECT_EQ(std::count(held.begin(), held.end(), "=========>>>>>>>> on layer key back"), 0)
        << "nothing until the key is released";
    keys->keyReleased(engine::KeyCode::BACK);
    const std::vector<std::string> log = harness.takeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "=========>>>>>>>> on layer key back"), 1);

    // A stored game makes Play ask whether to continue, which puts a panel on the menu for the
    // back key to close.
    GameData::getInstance()->setInCompleteGame("0=1=1=0-0-1#");
    tapPlay();
    ASSERT_NE(openPanel<ConfirmPanel>(), nullptr);
    harness.advance(0.3f);
    harness.back();
    harness.advance(0.3f);
    EXPECT_EQ(panelCount(), 0);
    EXPECT_FALSE(GameData::getInstance()->isExistIncompleteGame()) << "back on the question is restart";
    const std::vector<std::string> after = harness.takeLog();
    // With a panel open the key goes to the panel, so the menu's own handler must not have logged
    // its line.
    EXPECT_EQ(std::count(after.begin(), after.end(), "=========>>>>>>>> on layer key back"), 0);
}

}  // namespace
