/*
 * Checks what the player's commands do to the current piece: sideways moves, turns and drops,
 * along with the shadow that marks the landing cell. Most tests place blocks, bring a chosen piece
 * into play with makeCurrent, issue a command and then compare the piece, the shadow, the sounds
 * and the score. Sounds already collected are taken out before a command when its own sound is to
 * be compared. The last tests ask the board's placement queries directly, without a command.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "RulesFixture.h"
#include "engine/nodes/Sprite.h"
#include "rules/BlockGroups.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;
using Sounds = std::vector<std::string>;

const std::string MOVE = "sounds/effect_move.wav";
const std::string DOWN = "sounds/effect_down.mp3";

// The numbers are offsets inside the piece, not board cells. A piece and its shadow on another row
// therefore compare equal, while a turn changes the list.
Cells cellsOf(BaseBlockGroup* group) {
    Cells cells;
    for (const auto& block : group->getBlockList()) {
        cells.emplace_back(block->getXNum(), block->getYNum());
    }
    return cells;
}

class GameBoardControlTest : public BoardFixture {
protected:
    // The board finds the shadow by its tag. The result is null when there is none, so a test that
    // expects one asserts that before using it. The pointer is fetched anew after a move, because
    // a move can replace the shadow node.
    BaseBlockGroup* shadow() { return dynamic_cast<BaseBlockGroup*>(board->getChildByTag(SHADOW_TAG)); }
};

TEST_F(GameBoardControlTest, CommandsOutsidePlayOrWithoutAPieceAreIgnoredSilently) {
    const std::function<void(GameBoard*)> commands[] = {
        &GameBoard::moveCurrentBlockToLeft, &GameBoard::moveCurrentBlockToRight,
        &GameBoard::transformCurrentBlock, &GameBoard::moveCurrentBlockDown};
    // This first round runs before a piece exists, so the commands must cope with a missing
    // current group as well as with the wrong state.
    for (const auto& command : commands) {
        command(board);  // no piece, not playing
    }
    BaseBlockGroup* line = LineGroup::create();
    board->addANewBlockGroup(line);
    for (GAME_STATE state : {GAME_STATE_NONE, GAME_STATE_PAUSE, GAME_STATE_OVER, GAME_STATE_WAIT_REVIVE}) {
        board->setGameState(state);
        for (const auto& command : commands) {
            command(board);
        }
        // The line came in at column 3 and is four wide lying down. Unchanged numbers show that it
        // neither moved nor turned, and the same current group shows that it did not land.
        EXPECT_EQ(line->getXNum(), 3);
        EXPECT_EQ(line->getXBlockCount(), 4);
        EXPECT_EQ(board->getCurrentGroup(), line);
    }
    EXPECT_TRUE(harness->takeSounds().empty());
    EXPECT_TRUE(board->getBlockMap().empty());
}

// Pieces sit on row 10, the top of the column of blocks. An ordinary piece is stopped by the block
// beside it, while a pass-through piece may enter the column if there is a hole further down for
// it to sink into.
TEST_F(GameBoardControlTest, SidewaysMovesStayInsideTheWallsAndOutOfBlocks) {
    const struct {
        const char* name;
        std::function<BaseBlockGroup*()> create;
        int x;
        bool right;
        bool holeInColumnTwo;
        int expected;
    } cases[] = {
        {"left at the wall", [] { return DotGroup::create(); }, 0, false, false, 0},
        {"left", [] { return DotGroup::create(); }, 5, false, false, 4},
        {"3 wide right at 7", [] { return TGroup::create(); }, 7, true, false, 7},
        {"3 wide right at 6", [] { return TGroup::create(); }, 6, true, false, 7},
        {"into a block", [] { return DotGroup::create(); }, 1, true, true, 1},
        {"pass-through into a block above a hole", [] { return PassDotGroup::create(); }, 3, false, true, 2},
        {"pass-through into a block without a hole", [] { return PassDotGroup::create(); }, 1, true, false,
         1},
    };
    for (const auto& c : cases) {
        board->resetGameBoard();
        // Column 2 is solid from row 0 to row 10, or has a hole at row 4.
        for (int y = 0; y <= 10; ++y) {
            if (!(c.holeInColumnTwo && y == 4)) {
                put(2, y);
            }
        }
        BaseBlockGroup* group = makeCurrent(c.create(), c.x, 10);
        // Drops whatever was sounded while the case was set up, so that the comparison below sees
        // the command alone.
        harness->takeSounds();
        c.right ? board->moveCurrentBlockToRight() : board->moveCurrentBlockToLeft();
        EXPECT_EQ(group->getXNum(), c.expected) << c.name;
        EXPECT_EQ(group->getYNum(), 10) << c.name;
        EXPECT_EQ(group->getPosition(), board->getBlockPosition(c.expected, 10)) << c.name;
        // The move sound is expected in the blocked cases too: it answers the command, not the
        // movement.
        EXPECT_EQ(harness->takeSounds(), Sounds{MOVE}) << c.name;
        ASSERT_NE(shadow(), nullptr);
        // The shadow has to share the piece's column whether or not the move succeeded.
        EXPECT_EQ(shadow()->getXNum(), c.expected) << c.name;
    }
}

// A turn changes the width of a piece, so its column may need correcting. Each case gives the
// starting column, the blocks in the way and the column, width and outcome expected. A turn that
// finds no place must leave cells, size and column as they were.
TEST_F(GameBoardControlTest, RotationCorrectsTheColumnOrIsTakenBack) {
    const struct {
        const char* name;
        std::function<BaseBlockGroup*()> create;
        int turnsBefore;  // quarter turns given to the piece before it comes into play
        int x;
        std::vector<std::pair<int, int>> blocks;
        int expectedX;
        int expectedWidth;
        bool turned;
    } cases[] = {
        {"line stands up one column right", [] { return LineGroup::create(); }, 0, 3, {}, 4, 1, true},
        {"line lies down one column left", [] { return LineGroup::create(); }, 1, 4, {}, 3, 4, true},
        {"line at the left wall lies down at the wall",
         [] { return LineGroup::create(); },
         1,
         0,
         {},
         0,
         4,
         true},
        {"line at the right wall lies down at 6", [] { return LineGroup::create(); }, 1, 9, {}, 6, 4, true},
        {"nearest fitting column to the right",
         [] { return LineGroup::create(); },
         0,
         3,
         {{4, 11}},
         5,
         1,
         true},
        {"then the nearest to the left",
         [] { return LineGroup::create(); },
         0,
         3,
         {{4, 11}, {5, 11}, {6, 11}},
         3,
         1,
         true},
        {"free run only as wide as the turned piece",
         [] { return LineGroup::create(); },
         1,
         3,
         {{2, 10}, {7, 10}},
         3,
         1,
         false},
        {"wide piece keeps its column", [] { return CenterBulgeGroup::create(); }, 0, 3, {}, 3, 2, true},
        {"no column fits: the turn is taken back",
         [] { return TGroup::create(); },
         0,
         3,
         {{5, 10}},
         3,
         3,
         false},
        {"pieces that may not turn", [] { return ReduceGroup::create(); }, 0, 4, {}, 4, 1, false},
    };
    for (const auto& c : cases) {
        board->resetGameBoard();
        for (const auto& cell : c.blocks) {
            put(cell.first, cell.second);
        }
        BaseBlockGroup* group = c.create();
        // These turns go straight to the group, before the board knows it, so no column correction
        // is mixed into the starting position.
        for (int i = 0; i < c.turnsBefore; ++i) {
            group->transform();
        }
        makeCurrent(group, c.x, 10);
        const Cells before = cellsOf(group);
        const int heightBefore = group->getYBlockCount();
        const int widthBefore = group->getXBlockCount();
        harness->takeSounds();
        board->transformCurrentBlock();
        // One move sound is due even when the turn is refused or taken back.
        EXPECT_EQ(harness->takeSounds(), Sounds{MOVE}) << c.name;
        EXPECT_EQ(group->getXNum(), c.expectedX) << c.name;
        EXPECT_EQ(group->getYNum(), 10) << c.name;
        EXPECT_EQ(group->getXBlockCount(), c.expectedWidth) << c.name;
        if (c.turned) {
            EXPECT_NE(cellsOf(group), before) << c.name;
            // A quarter turn swaps the sides, so the new height must be the old width.
            EXPECT_EQ(group->getYBlockCount(), widthBefore) << c.name;
        } else {
            EXPECT_EQ(cellsOf(group), before) << c.name;
            EXPECT_EQ(group->getYBlockCount(), heightBefore) << c.name;
        }
        // Whatever the outcome, the piece must end on free cells and inside the right wall.
        EXPECT_FALSE(board->isOverlapWithBoardBlocks(group, group->getXNum(), group->getYNum())) << c.name;
        EXPECT_LE(group->getXNum() + group->getXBlockCount(), 10) << c.name;
    }
}

TEST_F(GameBoardControlTest, DropLandsOnTheFirstSupportAndScores) {
    // An overhang at row 12 over a floor block: the piece lands on the overhang, not below it.
    // Column 0 keeps every row below non-empty, so no row closes after the landing.
    for (int y = 0; y <= 12; ++y) {
        put(0, y);
    }
    put(4, 12);
    put(4, 0);
    BaseBlockGroup* dot = makeCurrent(DotGroup::create(), 4, 20);
    // The result is a cell, column then row, and not a position in pixels.
    EXPECT_EQ(board->getDropPosition(dot, false), engine::Vec2(4, 13));
    harness->takeSounds();
    board->moveCurrentBlockDown();
    EXPECT_EQ(harness->takeSounds(), Sounds{DOWN});
    BaseBlock* landed = board->getBlockAt(4, 13);
    ASSERT_NE(landed, nullptr);
    // The landed block keeps the colour of the dot it came from.
    EXPECT_EQ(landed->getColorIndex(), 3);
    EXPECT_EQ(landed->getPosition(), board->getBlockPosition(4, 13));
    // Each landed block shows a spark that ends with its five frames.
    EXPECT_EQ(landed->getBlockSprite()->getChildren().size(), 1u);
    EXPECT_EQ(board->getBlockAt(4, 12)->getBlockSprite()->getChildren().size(), 0u);
    // 13 blocks in column 0, the two in column 4 and the landed dot.
    EXPECT_EQ(board->getBlockMap().size(), 16u);
    EXPECT_EQ(LevelData::getInstance()->getScore(), 10);
    EXPECT_EQ(dot->getParent(), nullptr);
    // The next piece is dealt on the spawn row.
    ASSERT_NE(board->getCurrentGroup(), nullptr);
    EXPECT_NE(board->getCurrentGroup(), dot);
    EXPECT_EQ(board->getCurrentGroup()->getYNum(), 22);
    ASSERT_NE(shadow(), nullptr);
    EXPECT_EQ(board->getCurrentGroup()->getParent(), board);
    // The piece is drawn above its shadow, which has z-order 0.
    EXPECT_EQ(board->getCurrentGroup()->getLocalZOrder(), 1);
    // The spark is still there after 0.45 s and gone by 0.55 s.
    harness->advance(0.45f);
    EXPECT_EQ(landed->getBlockSprite()->getChildren().size(), 1u);
    harness->advance(0.1f);
    EXPECT_EQ(landed->getBlockSprite()->getChildren().size(), 0u);
}

TEST_F(GameBoardControlTest, PassThroughDropSinksIntoTheLowestHole) {
    for (int y = 0; y <= 5; ++y) {
        if (y != 2) {
            put(3, y);
        }
    }
    BaseBlockGroup* dot = makeCurrent(PassDotGroup::create(), 3, 12);
    // With true the search looks for the lowest free cell and ignores the blocks above it, so it
    // finds the hole at row 2 under rows 3 to 5.
    EXPECT_EQ(board->getDropPosition(dot, true), engine::Vec2(3, 2));
    EXPECT_EQ(shadow()->getYNum(), 2);
    // An ordinary search from the piece's row stops on the column.
    EXPECT_EQ(board->getDropPosition(dot, false), engine::Vec2(3, 6));
    board->moveCurrentBlockDown();
    EXPECT_EQ(rowText(2), "...#......");
    EXPECT_EQ(LevelData::getInstance()->getScore(), 10);

    // A dot already resting lands where it is.
    BaseBlockGroup* resting = makeCurrent(PassDotGroup::create(), 3, 6);
    EXPECT_EQ(board->getDropPosition(resting, true), engine::Vec2(3, 6));
    // Without a group the answer is (-1, -1), which is no cell of the board.
    EXPECT_EQ(board->getDropPosition(nullptr, true), engine::Vec2(-1, -1));
}

TEST_F(GameBoardControlTest, ShadowIsAGreyTranslucentCopyOnTheLandingCell) {
    put(5, 3);
    BaseBlockGroup* line = makeCurrent(LineGroup::create(), 3, 15);
    BaseBlockGroup* first = shadow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getXNum(), 3);
    // The line spans columns 3 to 6, so the single block at (5, 3) holds up all of it at row 4.
    EXPECT_EQ(first->getYNum(), 4);
    EXPECT_EQ(first->getPosition(), board->getBlockPosition(3, 4));
    EXPECT_EQ(first->getLocalZOrder(), 0);
    EXPECT_EQ(first->getColorIndex(), 0);
    EXPECT_EQ(cellsOf(first), cellsOf(line));
    for (const auto& block : first->getBlockList()) {
        EXPECT_EQ(block->getColorIndex(), 0);
        EXPECT_EQ(block->getOpacity(), 120);
    }
    // Moving away from the block rebuilds it on the floor; a fall step leaves it alone.
    board->moveCurrentBlockToRight();
    board->moveCurrentBlockToRight();
    board->moveCurrentBlockToRight();
    EXPECT_EQ(line->getXNum(), 6);
    BaseBlockGroup* second = shadow();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getYNum(), 0);
    EXPECT_EQ(second->getXNum(), 6);
    ticks(21);  // one fall at the 1-s interval
    EXPECT_EQ(line->getYNum(), 14);
    // A fall changes neither the column nor the landing cell, so the same node is kept.
    EXPECT_EQ(shadow(), second);
    int shadows = 0;
    for (engine::Node* child : board->getChildren()) {
        // The comparison adds 1 for a match and 0 otherwise. A rebuild that left the old shadow
        // behind would give 2.
        shadows += child->getTag() == SHADOW_TAG;
    }
    EXPECT_EQ(shadows, 1);
}

TEST_F(GameBoardControlTest, PieceWithNoLandingCellHasNoShadow) {
    for (int y = 0; y <= 21; ++y) {
        put(4, y);
    }
    // Restored over a full column: no row at or below it holds the piece.
    makeCurrent(DotGroup::create(), 4, 21);
    EXPECT_EQ(shadow(), nullptr);
}

TEST_F(GameBoardControlTest, SkillPieceLandingLeavesNoBlockAndNoPoints) {
    makeCurrent(PlusGroup::create(), 4, 1);
    put(4, 0);
    // One fall interval passes. The piece already rests on the block at (4, 0), so instead of
    // falling it lands.
    ticks(21);
    // The only block left is the support, and the next piece is dealt as after an ordinary
    // landing.
    EXPECT_EQ(board->getBlockMap().size(), 1u);
    EXPECT_EQ(LevelData::getInstance()->getScore(), 0);
    ASSERT_NE(board->getCurrentGroup(), nullptr);
    EXPECT_EQ(board->getCurrentGroup()->getYNum(), 22);
}

TEST_F(GameBoardControlTest, RangeAndTurnQueries) {
    putRow(10, "#....#....");
    putRow(12, ".......#..");
    // Each result is the first and last column of the free run around x, both included. Row 10 has
    // blocks in 0 and 5, so a one-wide piece gets 1 to 4 from column 3 and 6 to 9 from column 7.
    // On the block at column 0 it gets just 0 to 0, and on empty row 11 the full 0 to 9.
    const struct {
        int w;
        int x;
        int y;
        float lo;
        float hi;
    } ranges[] = {{1, 3, 10, 1, 4}, {1, 0, 10, 0, 0}, {1, 7, 10, 6, 9}, {3, 6, 10, 6, 6},
                  {3, 7, 10, 7, 7}, {3, 8, 10, 8, 9}, {0, 5, 10, 0, 9}, {1, 3, 11, 0, 9}};
    for (const auto& r : ranges) {
        EXPECT_EQ(board->getXRange(r.w, r.x, r.y), engine::Vec2(r.lo, r.hi))
            << r.w << " " << r.x << " " << r.y;
    }
    EXPECT_FALSE(board->isCanTransform(nullptr));
    EXPECT_FALSE(board->isCanTransform(ReduceGroup::create()));
    BaseBlockGroup* line = LineGroup::create();
    line->transform();  // 1 wide, 4 high
    line->setXNum(2);
    line->setYNum(10);
    EXPECT_FALSE(board->isCanTransform(line));  // columns 1 to 4: hi - lo = 3 < 4
    // From row 11 up the closest block is at column 7 of row 12, which leaves columns 0 to 6:
    // enough for four cells.
    line->setYNum(11);
    EXPECT_TRUE(board->isCanTransform(line));
}

TEST_F(GameBoardControlTest, HoldAndDropQueries) {
    put(5, 4);
    BaseBlockGroup* square = SquareGroup::create();
    // The square is 2 by 2 with x and y at its lower left cell. At (4, 5) it rests on the block,
    // at (4, 4) it overlaps it, at (4, 6) a free row lies below, and at (6, 5) it stands clear to
    // the right. An overlapping place counts as neither holding nor dropping.
    const struct {
        int x;
        int y;
        bool holds;
        bool drops;
    } cases[] = {{4, 5, true, false},
                 {4, 4, false, false},
                 {4, 6, true, true},
                 {0, 0, true, false},
                 {6, 5, true, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(board->isCanHoldBlock(square, c.x, c.y), c.holds) << c.x << "," << c.y;
        EXPECT_EQ(board->isWillDrop(square, c.x, c.y), c.drops) << c.x << "," << c.y;
    }
    // No group gives opposite answers: it cannot be held, yet it is reported as about to drop.
    EXPECT_FALSE(board->isCanHoldBlock(nullptr, 0, 0));
    EXPECT_TRUE(board->isWillDrop(nullptr, 0, 0));
}

}  // namespace
