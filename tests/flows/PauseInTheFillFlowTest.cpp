#include <string>
#include <vector>

#include "GameWorld.h"
#include "engine/files/UserDefault.h"
#include "engine/nodes/Label.h"
#include "screens/panels/GameOverPanel.h"
#include "screens/panels/PausePanel.h"

namespace {

// A game lost to the fill and paused with the pause button before the game-over panel opens.
class PauseInTheFillFlowTest : public GameWorld {
public:
    // The pause panel's buttons in their order.
    enum PauseButton { CONTINUE, RESTART, HOME };

protected:
    // The score of the lost game, or -1 when the game could not be brought there.
    int pauseDuringTheFill() {
        helpAlreadySeen();
        launch();
        tapPlay();
        harness.advance(0.15f);
        if (!dropUntilOverflow() || board()->getGameState() != GAME_STATE_OVER_ANIMATION) {
            return -1;
        }
        harness.advance(0.5f);
        tapAt(pauseButtonPlace());
        if (openPanel<PausePanel>() == nullptr || board()->getGameState() != GAME_STATE_PAUSE) {
            return -1;
        }
        harness.advance(0.3f);  // the panel has popped in
        return LevelData::getInstance()->getScore();
    }

    void press(PauseButton button) {
        const std::vector<engine::MenuItem*> buttons = itemsIn(openPanel<PausePanel>());
        ASSERT_EQ(buttons.size(), 4u);  // continue, restart, home, sound
        tapNode(buttons[button]);
    }

    static int storedBest() {
        return engine::UserDefault::getInstance()->getIntegerForKey(data_HighScore, -1);
    }

    // The texts of the menu's own labels: the best score, then its caption.
    static std::vector<std::string> menuTexts() {
        std::vector<std::string> texts;
        for (engine::Node* child : menu()->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                texts.push_back(label->getString());
            }
        }
        return texts;
    }
};

TEST_F(PauseInTheFillFlowTest, RestartStartsAGameThatPlays) {
    ASSERT_GT(pauseDuringTheFill(), 0);
    press(RESTART);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    EXPECT_TRUE(board()->getBlockMap().empty());
    ASSERT_NE(board()->getCurrentGroup(), nullptr);
    EXPECT_EQ(board()->getCurrentGroup()->getYNum(), GameBoard::TOP_ROW);

    // Past the end the lost game's fill would have had: the new game still plays.
    harness.advance(3.0f);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(panelCount(), 0);
    EXPECT_FALSE(game()->getIsGameOver());
    ASSERT_NE(board()->getCurrentGroup(), nullptr);
    EXPECT_LT(board()->getCurrentGroup()->getYNum(), GameBoard::TOP_ROW) << "the piece falls";
    EXPECT_NE(game()->getPreviewGroup(), nullptr) << "the next piece is shown";
    swipeDown();
    harness.advance(0.1f);
    EXPECT_FALSE(board()->getBlockMap().empty()) << "the piece landed";
    EXPECT_EQ(LevelData::getInstance()->getScore(), 10);
}

// The lost game is not stored to be continued, but its score is offered to the best score at the
// pause, so no way out of it loses the score; closing the window writes nothing, so the store must
// hold it from the pause on.
class PauseInTheFillExitTest : public PauseInTheFillFlowTest,
                               public ::testing::WithParamInterface<PauseInTheFillFlowTest::PauseButton> {};

TEST_P(PauseInTheFillExitTest, KeepsTheScoreAsTheBest) {
    const int score = pauseDuringTheFill();
    ASSERT_GT(score, 0);
    EXPECT_EQ(storedBest(), score) << "closing the window now keeps it";
    EXPECT_FALSE(GameData::getInstance()->isExistIncompleteGame());

    press(GetParam());
    EXPECT_EQ(GameData::getInstance()->getHighScore(), score);
    EXPECT_EQ(storedBest(), score);
    EXPECT_FALSE(GameData::getInstance()->isExistIncompleteGame());
    if (GetParam() == HOME) {
        ASSERT_NE(menu(), nullptr);
        EXPECT_EQ(menuTexts().front(), std::to_string(score));
    } else {
        EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    }
}

INSTANTIATE_TEST_SUITE_P(HomeAndRestart, PauseInTheFillExitTest,
                         ::testing::Values(PauseInTheFillFlowTest::HOME, PauseInTheFillFlowTest::RESTART));

// Continued from the pause, the fill goes on to the game-over panel; the best stays the game's score.
TEST_F(PauseInTheFillFlowTest, ContinuingReturnsToTheFillAndItsPanel) {
    const int score = pauseDuringTheFill();
    ASSERT_GT(score, 0);
    press(CONTINUE);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_OVER_ANIMATION);
    harness.advance(2.5f);
    ASSERT_NE(openPanel<GameOverPanel>(), nullptr);
    EXPECT_EQ(GameData::getInstance()->getHighScore(), score);
    EXPECT_EQ(storedBest(), score);
    EXPECT_FALSE(GameData::getInstance()->isExistIncompleteGame());
}

}  // namespace
