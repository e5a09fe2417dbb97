/*
 * Follows a game from the landing that reaches row 22 to its end or its revival. An overflow leads
 * to GAME_STATE_WAIT_REVIVE when a reward advertisement is ready and the game has not been revived
 * yet, and otherwise straight to the fill animation and GAME_STATE_OVER. The cases share
 * overflow() to get there and then check state, sounds and stored blocks. LevelData and
 * RHAdManager hold the two conditions outside the board, so they have to be set before the piece
 * lands.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesFixture.h"
#include "engine/nodes/ParticleSystem.h"
#include "rules/BlockGroups.h"

namespace {

using Sounds = std::vector<std::string>;

const std::string DOWN = "sounds/effect_down.mp3";
const std::string FAIL = "sounds/effect_fail.mp3";

// In overflow() the dot cannot fall from row 22, so the drop lands it at once and column 0 ends up
// with 23 blocks. Sounds from the setup are discarded first, which leaves only those of the
// landing for the caller to compare.
class GameBoardOverTest : public BoardFixture {
protected:
    // A column of blocks up to row 21 and a dot landing on it in row 22.
    void overflow() {
        for (int y = 0; y <= 21; ++y) {
            put(0, y);
        }
        makeCurrent(DotGroup::create(), 0, 22);
        harness->takeSounds();
        board->moveCurrentBlockDown();
    }
};

TEST_F(GameBoardOverTest, FillTurnsEveryCellBlueOneHundredthOfASecondApart) {
    // The visiting order matches an inward spiral: along the bottom row to the right, up the right
    // side, back along the top, down the left side, then the next ring. The innermost ring spans
    // columns 4 and 5 and rows 4 to 18, so it ends on (4, 5). Going row by row would reach that
    // cell as number 54 and end on (9, 22).
    BaseBlock* early = put(3, 0, 6);  // visited as cell 3
    BaseBlock* late = put(4, 5, 6);   // the last cell, 2.29 s
    board->setGameState(GAME_STATE_OVER_ANIMATION);
    EXPECT_EQ(harness->takeSounds(), Sounds{FAIL});
    // 230 is 10 columns by 23 rows. All cells are filled as soon as the state is entered; existing
    // blocks keep their place, and the added ones stay hidden until their turn.
    ASSERT_EQ(board->getBlockMap().size(), 230u);
    EXPECT_EQ(board->getBlockAt(3, 0), early);
    EXPECT_EQ(board->getBlockAt(4, 5), late);
    BaseBlock* filler = board->getBlockAt(9, 0);  // cell 9: 0.09 s
    EXPECT_FALSE(filler->isVisible());
    EXPECT_EQ(filler->getColorIndex(), 1);
    EXPECT_EQ(filler->getPosition(), board->getBlockPosition(9, 0));
    EXPECT_EQ(early->getColorIndex(), 6);

    // The steps add up to 0.06, 0.11 and 2.31 s. They fall between the turns of the watched cells
    // at 0.03, 0.09 and 2.29 s.
    harness->advance(0.06f);
    EXPECT_EQ(early->getColorIndex(), 1);
    EXPECT_FALSE(filler->isVisible());
    harness->advance(0.05f);
    EXPECT_TRUE(filler->isVisible());
    EXPECT_EQ(late->getColorIndex(), 6);
    harness->advance(2.2f);
    EXPECT_EQ(late->getColorIndex(), 1);
    for (const auto& entry : board->getBlockMap()) {
        EXPECT_TRUE(entry.second->isVisible());
        EXPECT_EQ(entry.second->getColorIndex(), 1);
    }
    // Asking for the animation again while it runs changes nothing.
    board->setGameState(GAME_STATE_OVER_ANIMATION);
    EXPECT_TRUE(harness->takeSounds().empty());
}

TEST_F(GameBoardOverTest, OverflowWaitsForARevivalOnlyWhenOneCanBeOffered) {
    const struct {
        bool adReady;
        bool revived;
        GAME_STATE state;
    } cases[] = {{false, false, GAME_STATE_OVER_ANIMATION},
                 {true, false, GAME_STATE_WAIT_REVIVE},
                 {true, true, GAME_STATE_OVER_ANIMATION},
                 {false, true, GAME_STATE_OVER_ANIMATION}};
    for (const auto& c : cases) {
        // The reset must come before the revived mark is set, because it clears that mark.
        board->resetGameBoard();
        RHAdManager::getInstance()->setRewardAdReady(c.adReady);
        if (c.revived) {
            LevelData::getInstance()->reviveGame();
        }
        overflow();
        EXPECT_EQ(board->getGameState(), c.state) << c.adReady << c.revived;
        EXPECT_EQ(board->getCurrentGroup(), nullptr);
        EXPECT_EQ(board->getChildByTag(SHADOW_TAG), nullptr);
        const bool animating = c.state == GAME_STATE_OVER_ANIMATION;
        EXPECT_EQ(harness->takeSounds(), animating ? (Sounds{DOWN, FAIL}) : Sounds{DOWN});
        // While the offer stands nothing is filled in: only column 0 with rows 0 to 22 is stored,
        // 23 blocks.
        EXPECT_EQ(board->getBlockMap().size(), animating ? 230u : 23u);
        // 5 s are twice the length of the animation, yet the offer does not run out in that time.
        ticks(100);
        EXPECT_EQ(board->getGameState(), animating ? GAME_STATE_OVER : GAME_STATE_WAIT_REVIVE);
        EXPECT_EQ(board->getCurrentGroup(), nullptr);
        board->setGameState(GAME_STATE_PLAYING);  // leave the end state for the next case
    }
}

TEST_F(GameBoardOverTest, APauseDuringTheFillNeitherStoresNorResumesTheLostGame) {
    put(5, 0);
    board->pauseGame();  // a game in play is stored
    ASSERT_TRUE(GameData::getInstance()->isExistIncompleteGame());
    board->resumeGame();
    overflow();
    ASSERT_EQ(board->getGameState(), GAME_STATE_OVER_ANIMATION);
    // 20 ticks use up 1.0 s of the 2.5 s. After the pause 29 more make 2.45 s, still inside the
    // animation, and the last 2 pass the end at 2.55 s. The 100 ticks spent in the pause do not
    // count.
    ticks(20);
    board->pauseGame();
    EXPECT_EQ(board->getGameState(), GAME_STATE_PAUSE);
    EXPECT_FALSE(GameData::getInstance()->isExistIncompleteGame());
    ticks(100);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PAUSE);
    board->resumeGame();
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER_ANIMATION);
    EXPECT_EQ(board->getCurrentGroup(), nullptr);
    // The fill keeps the time it had run before the pause: 2.5 s in all.
    ticks(29);
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER_ANIMATION);
    ticks(2);
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
}

TEST_F(GameBoardOverTest, DecliningTheOfferStartsTheAnimation) {
    RHAdManager::getInstance()->setRewardAdReady(true);
    overflow();
    ASSERT_EQ(board->getGameState(), GAME_STATE_WAIT_REVIVE);
    harness->takeSounds();
    // The down sound was already taken after the landing, so the fail sound has to come from this
    // change of state.
    board->setGameState(GAME_STATE_OVER_ANIMATION);
    EXPECT_EQ(harness->takeSounds(), Sounds{FAIL});
    EXPECT_EQ(board->getBlockMap().size(), 230u);
}

TEST_F(GameBoardOverTest, ARowClearedUnderTheTopKeepsTheGameGoing) {
    for (int y = 0; y <= 20; ++y) {
        putRow(y, ".........#");
    }
    putRow(21, "########..");
    // The square rests on column 9 and covers columns 8 and 9 in rows 21 and 22. Row 21 is then
    // full and is cleared, and the upper half drops from row 22 into it. The overflow check must
    // therefore come after the clearing, or this landing would end the game.
    makeCurrent(SquareGroup::create(), 8, 21);
    board->moveCurrentBlockDown();
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(rowText(21), "........##");
    EXPECT_EQ(rowText(22), "..........");
    ASSERT_NE(board->getCurrentGroup(), nullptr);
    EXPECT_EQ(board->getCurrentGroup()->getYNum(), 22);
}

TEST_F(GameBoardOverTest, ReviveClearsTheTopEightRowsAndPlaysOnAfterASecond) {
    RHAdManager::getInstance()->setRewardAdReady(true);
    for (int y = 13; y <= 21; ++y) {
        putRow(y, "#.#.#.#.#.");
    }
    // Row 23 lies above the eight rows that a revival clears, 15 to 22. The block must stay where
    // it is, neither removed nor pulled down into the emptied rows.
    put(3, 23);
    overflow();  // column 0 up to row 22
    ASSERT_EQ(board->getGameState(), GAME_STATE_WAIT_REVIVE);
    harness->takeSounds();
    board->reviveGame();
    EXPECT_EQ(board->getGameState(), GAME_STATE_REVIVE);
    EXPECT_TRUE(LevelData::getInstance()->getIsRevived());
    EXPECT_EQ(harness->takeSounds(), Sounds{"sounds/effect_revive.wav"});
    for (int y = 15; y <= 22; ++y) {
        EXPECT_TRUE(board->isRowEmpty(y)) << y;
    }
    EXPECT_EQ(rowText(14), "#.#.#.#.#.");
    EXPECT_EQ(rowText(13), "#.#.#.#.#.");
    EXPECT_EQ(rowText(0), "#.........");
    EXPECT_NE(board->getBlockAt(3, 23), nullptr);
    // 8 rows: 5 blocks in 7 of them, column 0 in row 22; particles for each.
    EXPECT_EQ(childrenAt<engine::ParticleSystem>(4), 7 * 5 + 1);

    ticks(19);
    EXPECT_EQ(board->getGameState(), GAME_STATE_REVIVE);
    ticks(2);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    ASSERT_NE(board->getCurrentGroup(), nullptr);
    EXPECT_EQ(board->getCurrentGroup()->getYNum(), 22);

    // The next overflow ends the game although an advertisement is still ready.
    board->resetGameBoard();
    LevelData::getInstance()->reviveGame();
    overflow();
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER_ANIMATION);
}

TEST_F(GameBoardOverTest, ResetEmptiesTheBoardButLeavesTheState) {
    overflow();
    // 60 ticks are 3 s, enough for the animation to end before the reset.
    ticks(60);
    ASSERT_EQ(board->getGameState(), GAME_STATE_OVER);
    ASSERT_EQ(board->getBlockMap().size(), 230u);
    LevelData::getInstance()->setScore(500);
    LevelData::getInstance()->reviveGame();
    BaseBlockGroup* next = board->getNextGroup();

    board->resetGameBoard();
    EXPECT_TRUE(board->getBlockMap().empty());
    EXPECT_EQ(childrenAt<BaseBlock>(0), 0);
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
    EXPECT_EQ(board->getNextGroup(), next);
    EXPECT_EQ(LevelData::getInstance()->getScore(), 0);
    EXPECT_FALSE(LevelData::getInstance()->getIsRevived());

    // Since the reset keeps GAME_STATE_OVER, it takes this call to bring the board back into play.
    board->startGame();
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_TRUE(board->getBlockMap().empty());
    ASSERT_NE(board->getCurrentGroup(), nullptr);
    EXPECT_EQ(childrenAt<BaseBlockGroup>(1), 1);
}

}  // namespace
