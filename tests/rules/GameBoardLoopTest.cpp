/*
 * Drives the board through its timed behaviour: dealing pieces, falling at the level's interval,
 * fast fall under a held touch, landing, and the states that end by themselves. Time advances in
 * ticks of 0.05 s, so the tick counts in the expectations are intervals divided by that step and
 * rounded up. Most cases place a known piece with makeCurrent, since startGame deals its own.
 * LevelData is shared state that the board reads for its speed, which is why some cases change it
 * in the middle of a fall.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RulesFixture.h"
#include "rules/BlockGroups.h"

namespace {

using Sounds = std::vector<std::string>;

// ticksUntilFall needs a current piece throughout, as it reads the group after each tick without a
// null check. A landing also ends the wait, because the newly dealt piece stands in row 22; for
// that reason a landing from row 22 itself would go unnoticed.
class GameBoardLoopTest : public BoardFixture {
protected:
    // Ticks until the current piece leaves row `fromRow`; the number of ticks, or -1 within `limit`.
    int ticksUntilFall(int fromRow, int limit = 100) {
        for (int tick = 1; tick <= limit; ++tick) {
            board->boardLoop(TICK);
            if (board->getCurrentGroup()->getYNum() != fromRow) {
                return tick;
            }
        }
        return -1;
    }
};

TEST_F(GameBoardLoopTest, StartGameDealsTwoPiecesAndPlays) {
    board->startGame();
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(harness->takeSounds(), Sounds{"sounds/effect_start_game.mp3"});
    BaseBlockGroup* current = board->getCurrentGroup();
    BaseBlockGroup* next = board->getNextGroup();
    ASSERT_NE(current, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(current, next);
    EXPECT_EQ(current->getParent(), board);
    EXPECT_EQ(next->getParent(), nullptr);
    EXPECT_EQ(current->getYNum(), 22);
    EXPECT_GE(current->getGroupType(), 0);
    EXPECT_LE(current->getGroupType(), 6);
    EXPECT_NE(board->getChildByTag(SHADOW_TAG), nullptr);
    drainPool();
    EXPECT_EQ(board->getNextGroup(), next);  // the board holds its own share

    // Landing deals a copy of the piece shown as next.
    engine::RefPtr<BaseBlockGroup> keepNext(next);
    const BLOCK_GROUP_TYPE nextType = next->getGroupType();
    const int nextColor = next->getColorIndex();
    // The drop promotes the next piece by type and colour, not by object, and a new next piece
    // takes its place.
    board->moveCurrentBlockDown();
    ASSERT_NE(board->getCurrentGroup(), nullptr);
    EXPECT_NE(board->getCurrentGroup(), next);
    EXPECT_EQ(board->getCurrentGroup()->getGroupType(), nextType);
    EXPECT_EQ(board->getCurrentGroup()->getColorIndex(), nextColor);
    EXPECT_NE(board->getNextGroup(), next);
}

TEST_F(GameBoardLoopTest, PiecesAppearOnTheSpawnCellByWidth) {
    const struct {
        std::function<BaseBlockGroup*()> create;
        int column;
    } cases[] = {{[] { return LineGroup::create(); }, 3},
                 {[] { return DotGroup::create(); }, 4},
                 {[] { return SquareGroup::create(); }, 4},
                 {[] { return TGroup::create(); }, 3},
                 {[] { return CenterBulgeGroup::create(); }, 3}};
    // The columns agree with (10 - width) / 2 rounded down: 3 for the line of four, 4 for the
    // single dot and for the square of two. Column 3 then lies at 42 * 3 + 46 = 172. Each new
    // group takes the place of the one before it, which the final count confirms.
    for (const auto& c : cases) {
        BaseBlockGroup* group = c.create();
        board->addANewBlockGroup(group);
        EXPECT_EQ(board->getCurrentGroup(), group);
        EXPECT_EQ(group->getXNum(), c.column);
        EXPECT_EQ(group->getYNum(), 22);
        EXPECT_EQ(group->getPosition(), engine::Vec2(42.0f * c.column + 46, 1010));
        EXPECT_EQ(group->getLocalZOrder(), 1);
    }
    // Only the last one stays on the board.
    EXPECT_EQ(childrenAt<BaseBlockGroup>(1), 1);
}

TEST_F(GameBoardLoopTest, FallsOneRowAtTheLevelInterval) {
    makeCurrent(DotGroup::create(), 4, 22);
    EXPECT_EQ(ticksUntilFall(22), 20);  // 1.0 s after a reset
    EXPECT_EQ(ticksUntilFall(21), 20);
    // The counter is set one row short so that cleanUpRows brings it to 90 and the new level takes
    // effect. An interval of 0.7017 s needs 15 ticks, as 14 ticks reach only 0.70 s.
    LevelData::getInstance()->setRemoveRowCount(89);
    LevelData::getInstance()->cleanUpRows(1);  // level 10: 0.7017 s
    EXPECT_EQ(ticksUntilFall(20), 15);
    LevelData::getInstance()->setRemoveRowCount(979);
    LevelData::getInstance()->cleanUpRows(1);  // 0.03 s: one row per tick
    EXPECT_EQ(ticksUntilFall(19), 1);
    EXPECT_EQ(ticksUntilFall(18), 1);
    EXPECT_TRUE(harness->takeSounds().empty());
}

TEST_F(GameBoardLoopTest, AClearThatRaisesTheLevelSpeedsUpTheNextPiece) {
    LevelData::getInstance()->setRemoveRowCount(89);
    // The dot fills the gap in column 9 and completes the row. The expected score is 10 for the
    // landing plus 40 for one cleared row, and the new interval already applies to the piece dealt
    // by that same landing.
    putRow(0, "#########.");
    makeCurrent(DotGroup::create(), 9, 5);
    board->moveCurrentBlockDown();
    EXPECT_EQ(LevelData::getInstance()->getDifficulty(), 10);
    EXPECT_EQ(LevelData::getInstance()->getScore(), 10 + 40);
    ASSERT_NE(board->getCurrentGroup(), nullptr);
    EXPECT_EQ(ticksUntilFall(22), 15);  // 0.7017 s
}

TEST_F(GameBoardLoopTest, OnlyPlayMovesThePiece) {
    BaseBlockGroup* dot = makeCurrent(DotGroup::create(), 4, 22);
    for (GAME_STATE state : {GAME_STATE_NONE, GAME_STATE_PAUSE, GAME_STATE_OVER, GAME_STATE_WAIT_REVIVE}) {
        board->setGameState(state);
        // 40 ticks are 2 s, twice the starting interval, so a piece that was still falling would
        // have left row 22.
        ticks(40);
        EXPECT_EQ(dot->getYNum(), 22) << state;
        EXPECT_EQ(board->getGameState(), state);
    }
    board->pauseGame();
    EXPECT_EQ(board->getGameState(), GAME_STATE_PAUSE);
    board->resumeGame();
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(board->getCurrentGroup(), dot);  // no new piece while one is there
    EXPECT_EQ(ticksUntilFall(22), 20);         // the fall timer restarted
}

TEST_F(GameBoardLoopTest, AHeldTouchTurnsOnFastFallUntilReleased) {
    BaseBlockGroup* dot = makeCurrent(DotGroup::create(), 4, 22);
    // The hold needs 10 ticks to reach 0.5 s; after that the piece drops one row per tick instead
    // of one per 20.
    board->setIsPress(true);
    ticks(9);
    EXPECT_FALSE(board->getIsSpeedUp());
    ticks(1);  // 0.5 s held
    EXPECT_TRUE(board->getIsSpeedUp());
    EXPECT_EQ(dot->getYNum(), 22);
    ticks(1);
    EXPECT_EQ(dot->getYNum(), 21);  // the interval had been reached too: first fast step
    for (int row = 20; row >= 15; --row) {
        ticks(1);
        EXPECT_EQ(dot->getYNum(), row);
    }
    board->setIsPress(false);
    EXPECT_FALSE(board->getIsSpeedUp());
    // Back at the normal interval, 5 ticks are only 0.25 s, too short for another row.
    ticks(5);
    EXPECT_EQ(dot->getYNum(), 15);

    // Landing ends fast fall as well.
    board->setIsPress(true);
    ticks(11);
    EXPECT_TRUE(board->getIsSpeedUp());
    // The dot is at most 15 rows above the floor, so 20 fast ticks cover the fall and the landing.
    // The few that remain are fewer than the 10 a new hold would need, so the flag checked below
    // cannot have been set again.
    ticks(20);
    EXPECT_NE(board->getCurrentGroup(), dot);
    EXPECT_FALSE(board->getIsSpeedUp());
}

TEST_F(GameBoardLoopTest, APieceThatCannotFallLandsWithTheDownSound) {
    put(4, 0);
    makeCurrent(DotGroup::create(), 4, 1);
    harness->takeSounds();
    // The block in (4, 0) stops the dot in row 1. The wait ends because the new piece stands in
    // row 22, not because the dot moved.
    EXPECT_EQ(ticksUntilFall(1), 20);
    EXPECT_EQ(harness->takeSounds(), Sounds{"sounds/effect_down.mp3"});
    EXPECT_NE(board->getBlockAt(4, 1), nullptr);
    EXPECT_EQ(board->getCurrentGroup()->getYNum(), 22);
}

TEST_F(GameBoardLoopTest, TimedStatesEndOnTheirOwn) {
    board->reviveGame();
    EXPECT_EQ(board->getGameState(), GAME_STATE_REVIVE);
    // The revive state lasts 1.0 s, or 20 ticks. Checking at 19 and 21 leaves one tick of margin
    // on both sides for rounding in the summed time; the 2.5 s animation below is checked at 49
    // and 51 in the same way.
    ticks(19);
    EXPECT_EQ(board->getGameState(), GAME_STATE_REVIVE);
    EXPECT_EQ(board->getCurrentGroup(), nullptr);
    ticks(2);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    ASSERT_NE(board->getCurrentGroup(), nullptr);
    EXPECT_EQ(board->getCurrentGroup()->getYNum(), 22);

    board->setGameState(GAME_STATE_OVER_ANIMATION);
    ticks(49);
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER_ANIMATION);
    ticks(2);
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
}

}  // namespace
