/*
 * Checks the geometry and the cell storage of the board with no time passing: the mapping from
 * column and row to key and position, the two collision queries, and a block's way onto, across
 * and off the board. Cells are prepared with put and the board is then queried directly. The
 * overlap query looks at stored blocks alone, while the move query also applies the walls and the
 * floor, so several cases ask both about the same cell.
 */
#include <gtest/gtest.h>

#include "RulesFixture.h"
#include "rules/BlockGroups.h"

namespace {

class GameBoardGridTest : public BoardFixture {};

TEST_F(GameBoardGridTest, KeysAndPositionsOfCells) {
    // Keys are column + 10 * row, so (3, 2) gives 23. Positions step by 42 from (46, 86): cell (9,
    // 22) lies at 46 + 9 * 42 = 424 and 86 + 22 * 42 = 1010.
    EXPECT_EQ(board->getBlockKeyByGrid(3, 2), 23);
    EXPECT_EQ(board->getBlockKeyByGrid(9, 22), 229);
    EXPECT_EQ(board->getBlockPosition(0, 0), engine::Vec2(46, 86));
    EXPECT_EQ(board->getBlockPosition(9, 22), engine::Vec2(424, 1010));
    EXPECT_EQ(board->getGameState(), GAME_STATE_NONE);
    EXPECT_EQ(board->getCurrentGroup(), nullptr);
}

TEST_F(GameBoardGridTest, MoveTestChecksTheWallsAndTheFloorButNotTheTop) {
    BaseBlockGroup* line = LineGroup::create();
    // The line covers four cells rightwards from its column: from 6 it ends on column 9 and fits,
    // from 7 it would need column 10.
    const struct {
        int x;
        int y;
        bool fits;
    } cases[] = {{-1, 0, false}, {0, -1, false}, {7, 0, false}, {6, 0, true}, {0, 0, true}, {6, 40, true}};
    for (const auto& c : cases) {
        EXPECT_FALSE(board->isOverlapWithBoardBlocks(line, c.x, c.y));
        EXPECT_EQ(board->isCanMoveToGrid(line, c.x, c.y), c.fits) << c.x << "," << c.y;
    }
    EXPECT_FALSE(board->isCanMoveToGrid(nullptr, 0, 0));
    // From column 5 the line covers 5 to 8 and meets this block; from column 4 it ends on 7 and
    // just misses it.
    put(8, 3);
    EXPECT_TRUE(board->isOverlapWithBoardBlocks(line, 5, 3));
    EXPECT_FALSE(board->isCanMoveToGrid(line, 5, 3));
    EXPECT_FALSE(board->isOverlapWithBoardBlocks(line, 4, 3));
    EXPECT_FALSE(board->isOverlapWithBoardBlocks(line, 5, 2));
}

TEST_F(GameBoardGridTest, PassThroughDotCollidesOnlyWithoutAHoleBelow) {
    // Column 3: rows 0 to 5 occupied except row 2. Column 6: rows 0 to 5 all occupied.
    // Column 8: rows 1 to 5 occupied, the bottom cell empty.
    for (int y = 0; y <= 5; ++y) {
        if (y != 2) {
            put(3, y);
        }
        put(6, y);
        if (y != 0) {
            put(8, y);
        }
    }
    BaseBlockGroup* passDot = PassDotGroup::create();
    BaseBlockGroup* dot = DotGroup::create();
    const struct {
        int x;
        int y;
        bool passDotCollides;
        bool dotCollides;
    } cases[] = {
        {3, 4, false, true}, {3, 2, false, false}, {3, 1, true, true},    {3, 6, false, false},
        {6, 3, true, true},  {6, 5, true, true},   {6, 6, false, false},  {8, 3, false, true},
        {8, 5, false, true}, {8, 0, false, false}, {3, -1, false, false},
    };
    // An occupied cell stops the passing dot once its column has no empty cell further down. In
    // column 3 the hole in row 2 lets it through at row 4, but at row 1 the one cell below is
    // taken too. Row -1 overlaps nothing, since the floor is not part of this query.
    for (const auto& c : cases) {
        EXPECT_EQ(board->isOverlapWithBoardBlocks(passDot, c.x, c.y), c.passDotCollides) << c.x << "," << c.y;
        EXPECT_EQ(board->isOverlapWithBoardBlocks(dot, c.x, c.y), c.dotCollides) << c.x << "," << c.y;
    }
}

TEST_F(GameBoardGridTest, BlocksAreStoredMovedAndRemovedByCell) {
    BaseBlock* first = put(2, 5);
    EXPECT_EQ(first->getParent(), board);
    EXPECT_EQ(first->getPosition(), board->getBlockPosition(2, 5));
    EXPECT_EQ(first->getLocalZOrder(), 0);

    // A second block under the same key replaces the first, which leaves the board with it.
    BaseBlock* second = put(2, 5, 6);
    EXPECT_EQ(board->getBlockMap().size(), 1u);
    EXPECT_EQ(board->getBlockAt(2, 5), second);
    EXPECT_EQ(first->getParent(), nullptr);

    board->moveBlockToGrid(second, 7, 20);
    EXPECT_EQ(board->getBlockAt(2, 5), nullptr);
    EXPECT_EQ(board->getBlockAt(7, 20), second);
    EXPECT_EQ(second->getXNum(), 7);
    EXPECT_EQ(second->getYNum(), 20);
    EXPECT_EQ(second->getPosition(), board->getBlockPosition(7, 20));
    EXPECT_EQ(second->getParent(), board);

    board->removeABlock(second);
    EXPECT_TRUE(board->getBlockMap().empty());
    EXPECT_EQ(second->getParent(), nullptr);
    // A column outside the board names no cell, even where its key would alias one.
    put(0, 1);
    EXPECT_EQ(board->getBlockAt(10, 0), nullptr);
    EXPECT_EQ(board->getBlockAt(-1, 1), nullptr);
}

}  // namespace
