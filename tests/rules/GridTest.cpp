/*
 * Checks the board rules on bare Grid objects, with no engine or scene: collisions, landing
 * places, room to turn, row clearing, arrival order and the game-over fill. Boards and pieces are
 * drawn as text; gridOf and shapeOf turn drawings into a Grid and a GridShape, and rowsOf turns a
 * grid back into a drawing to compare. Many tests walk a table of cases whose text is printed on
 * failure. Clearing rows needs a fixed order of calls: read the full rows, erase their cells, then
 * ask for the gap-closing moves and carry them out in the order given.
 */
#include "rules/Grid.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Boards and pieces drawn as rows of text, top row first: '#' a block, '.' an empty cell, columns
// from the left. The last row given is row 0 unless another bottom row is named.
using Rows = std::vector<std::string>;

// Line i of the drawing becomes row bottom + count - 1 - i: with three lines and bottom 10, the
// first is row 12 and the last row 10. Every block gets colour 2, so a drawing says nothing about
// colours.
Grid gridOf(const Rows& rows, int bottom = 0) {
    Grid grid;
    const int count = static_cast<int>(rows.size());
    for (int i = 0; i < count; ++i) {
        const std::string& row = rows[i];
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            if (row[x] == '#') {
                grid.put(Cell{x, bottom + count - 1 - i}, 2);
            }
        }
    }
    return grid;
}

// Lists rows from top down to 0, the order gridOf reads them in, so a full-width drawing comes
// back unchanged when top is its line count minus one. Blocks above top are left out.
Rows rowsOf(const Grid& grid, int top) {
    Rows rows;
    for (int y = top; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < Grid::COLUMN_COUNT; ++x) {
            row += grid.isOccupied(x, y) ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// Cells are relative to the lower left corner of the piece, with y growing upwards: T_DOWN gets
// its stem at {1, 0} and its bar at {0, 1} to {2, 1}. The width comes from the first line, so
// there must be one, and the other lines must be at least as long.
GridShape shapeOf(const Rows& rows, bool isPassThrough = false) {
    GridShape shape;
    shape.height = static_cast<int>(rows.size());
    shape.width = static_cast<int>(rows.front().size());
    shape.isPassThrough = isPassThrough;
    for (int i = 0; i < shape.height; ++i) {
        for (int x = 0; x < shape.width; ++x) {
            if (rows[i][x] == '#') {
                shape.cells.push_back(Cell{x, shape.height - 1 - i});
            }
        }
    }
    return shape;
}

const Rows LINE = {"####"};
const Rows STANDING_LINE = {"#", "#", "#", "#"};
const Rows DOT = {"#"};
const Rows T_DOWN = {"###", ".#."};

// Row moves as the board makes them: each block of the row goes to the same column of the other.
void applyMoves(Grid& grid, const std::vector<RowMove>& moves) {
    // The order of the moves matters. With rows 3 and 5 cleared, row 4 has to go down to 3 before
    // row 6 can take its place at 4; the other way round, the blocks of both rows would mix in row
    // 4 and travel on together.
    for (const RowMove& move : moves) {
        for (int x = 0; x < Grid::COLUMN_COUNT; ++x) {
            if (grid.isOccupied(x, move.from)) {
                // Read before the erase, because an empty cell has no colour left to copy.
                const int color = grid.colorAt(x, move.from);
                grid.erase(Cell{x, move.from});
                grid.put(Cell{x, move.to}, color);
            }
        }
    }
}

TEST(GridTest, PlacementsAreTestedAgainstTheWallsTheFloorAndTheBlocks) {
    const Rows board = {
        "..........",  // row 3
        "........#.",  // row 2
        "..........",  // row 1
        "#.........",  // row 0
    };
    // The two answers part ways outside the board: overlaps looks for blocks only, so a piece
    // through a wall or the floor overlaps nothing, yet canMoveTo refuses it. LINE at column 6
    // covers 6 to 9 and fits, while at 7 it would reach column 10. T_DOWN at (7, 1) has its bar in
    // row 2, columns 7 to 9, and so meets the block at (8, 2).
    const struct {
        Rows piece;
        int x;
        int y;
        bool overlaps;
        bool fits;
        const char* why;
    } cases[] = {
        {LINE, 0, 1, false, true, "free row"},
        {LINE, 0, 0, true, false, "the floor block"},
        {LINE, 1, 0, false, true, "right of the floor block"},
        {LINE, 5, 2, true, false, "reaches the block in column 8"},
        {LINE, 4, 2, false, true, "stops short of it"},
        {LINE, 6, 1, false, true, "touches the right wall"},
        {LINE, 7, 1, false, false, "through the right wall"},
        {LINE, -1, 1, false, false, "through the left wall"},
        {LINE, 0, -1, false, false, "under the floor"},
        {LINE, 0, 40, false, true, "no ceiling above the top row"},
        {T_DOWN, 7, 1, true, false, "its bar meets the block"},
        {T_DOWN, 7, 2, true, false, "its stem meets the block"},
        {T_DOWN, 6, 2, false, true, "its stem passes beside the block"},
    };
    const Grid grid = gridOf(board);
    for (const auto& c : cases) {
        const GridShape shape = shapeOf(c.piece);
        EXPECT_EQ(grid.overlaps(shape, c.x, c.y), c.overlaps) << c.why;
        EXPECT_EQ(grid.canMoveTo(shape, c.x, c.y), c.fits) << c.why;
    }
}

// A block stops a pass-through dot only if its column has no empty cell further down. In column 3
// the hole at row 2 lets the dot through the block at row 4, but the block at row 1 holds it.
// Column 4 is filled from the floor to row 5 and holds it all the way up.
TEST(GridTest, APassThroughDotCollidesOnlyWhereNoHoleLiesBelow) {
    const Rows board = {
        "...##...#.",  // row 5
        "...##...#.",  // row 4
        "...##...#.",  // row 3
        "....#...#.",  // row 2
        "...##...#.",  // row 1
        "...##.....",  // row 0
    };
    const struct {
        int x;
        int y;
        // The expected overlap for a pass-through dot; the next field is the one for an ordinary
        // dot at the same cell.
        bool passDot;
        bool dot;
        const char* why;
    } cases[] = {
        {3, 4, false, true, "inside the column, the hole at row 2 lets it through"},
        {3, 2, false, false, "in the hole"},
        {3, 1, true, true, "under the hole nothing is empty any more"},
        {4, 3, true, true, "a full column holds it"},
        {4, 5, true, true, "up to the column's top"},
        {4, 6, false, false, "above the column"},
        {8, 3, false, true, "the empty bottom cell lets it through everywhere"},
        {3, -1, false, false, "below the floor there is no hole test and no block"},
    };
    const Grid grid = gridOf(board);
    for (const auto& c : cases) {
        EXPECT_EQ(grid.overlaps(shapeOf(DOT, true), c.x, c.y), c.passDot) << c.why;
        EXPECT_EQ(grid.overlaps(shapeOf(DOT), c.x, c.y), c.dot) << c.why;
    }
}

TEST(GridTest, PiecesLandOnTheFirstSupportBelowThemOrSinkIntoTheLowestHole) {
    const struct {
        Rows board;
        Rows piece;
        bool isPassThrough;
        int x;
        int y;
        // {-1, -1} means there is no landing, as for a dot that starts inside a block.
        Cell landing;
        const char* why;
    } cases[] = {
        {{"..........", "....#.....", "..........", "....#....."},
         DOT,
         false,
         4,
         9,
         {4, 3},
         "on the overhang"},
        {{"..........", "..........", "....#....."}, DOT, false, 5, 9, {5, 0}, "on the floor"},
        {{"....#.....", "....#.....", "....#....."}, DOT, false, 4, 3, {4, 3}, "already resting"},
        {{"....#.....", "....#.....", "....#....."}, DOT, false, 4, 2, {-1, -1}, "inside a column: nowhere"},
        {{"...#......", "..........", "...#......"}, DOT, true, 3, 6, {3, 1}, "sinks into the hole"},
        {{"...#......", "...#......", "...#......"}, DOT, true, 3, 6, {3, 3}, "a full column: on top"},
        {{"###.......", "#.#......."}, T_DOWN, false, 0, 6, {0, 2}, "the stem rests on the middle block"},
        {{"#.#......."}, T_DOWN, false, 0, 6, {0, 0}, "the stem drops between the corners"},
        {{"#.#.......", "#.#.......", "#.#......."}, T_DOWN, false, 0, 6, {0, 2}, "the first support wins"},
    };
    for (const auto& c : cases) {
        const Grid grid = gridOf(c.board);
        // The pass-through flag travels as an argument of its own here; the shape is built with
        // its flag left at false.
        EXPECT_EQ(grid.dropCell(shapeOf(c.piece), c.x, c.y, c.isPassThrough), c.landing) << c.why;
    }
}

TEST(GridTest, HoldAndDropTellARestingPiece) {
    const Grid grid = gridOf({".....#....", ".........."});
    const GridShape square = shapeOf({"##", "##"});
    // At (4, 2) the square covers columns 4 and 5 of rows 2 and 3. That space is free, but one row
    // lower it would take the block at (5, 1), so it rests. At (4, 1) it already covers that block
    // and canHold refuses it.
    EXPECT_TRUE(grid.canHold(square, 4, 2));
    EXPECT_FALSE(grid.willDrop(square, 4, 2));  // column 5 of row 1 holds it
    EXPECT_TRUE(grid.willDrop(square, 6, 2));
    EXPECT_FALSE(grid.canHold(square, 4, 1));
    EXPECT_FALSE(grid.willDrop(square, 6, 0));  // the floor
}

TEST(GridTest, FreeRunsAndTurns) {
    const Rows board = {
        ".......#..",  // row 12
        "..........",  // row 11
        "#....#....",  // row 10
    };
    const Grid grid = gridOf(board, 10);
    // The first argument is the number of rows looked at, from y upwards. With 3, rows 10 to 12
    // count, and the block at (7, 12) splits the space right of column 5 into 6 to 6 and 8 to 9. A
    // blocked starting column comes back as a run of itself alone, like {0, 0} and {7, 7}. With 0
    // rows nothing can block, so the whole width is free.
    const struct {
        int w;
        int x;
        int y;
        ColumnRun run;
    } runs[] = {{1, 3, 10, {1, 4}}, {1, 0, 10, {0, 0}}, {1, 7, 10, {6, 9}}, {3, 6, 10, {6, 6}},
                {3, 7, 10, {7, 7}}, {3, 8, 10, {8, 9}}, {0, 5, 10, {0, 9}}, {1, 3, 11, {0, 9}}};
    for (const auto& r : runs) {
        EXPECT_EQ(grid.freeRun(r.w, r.x, r.y), r.run) << r.w << " " << r.x << " " << r.y;
    }
    // Columns 1 to 4 of rows 10 to 13: a standing line needs one column more than its height.
    EXPECT_FALSE(grid.hasRoomToTurn(shapeOf(STANDING_LINE), 2, 10));
    // From row 11 up, the nearest block is at (7, 12), which leaves columns 0 to 6: seven, where
    // five are needed.
    EXPECT_TRUE(grid.hasRoomToTurn(shapeOf(STANDING_LINE), 2, 11));

    const Grid empty;
    const struct {
        // The piece as it looks after the turn, while x is the column it held before. The line
        // lying down from column 9 ends at 6, the last column from which four cells still fit.
        Rows turned;
        int x;
        int column;
        const char* why;
    } turns[] = {
        {STANDING_LINE, 3, 4, "a lying line stands up one column right"},
        {LINE, 4, 3, "a standing line lies down one column left"},
        {LINE, 0, 0, "at the left wall the candidate -1 fails, column 0 is next"},
        {LINE, 9, 6, "at the right wall it goes left as far as it must"},
        {T_DOWN, 2, 2, "three wide and two high keeps its column"},
    };
    for (const auto& t : turns) {
        EXPECT_EQ(empty.turnColumn(shapeOf(t.turned), t.x, 5), t.column) << t.why;
    }
    // A square in a one-column well has nowhere to go.
    const Grid well = gridOf({"###.######", "###.######"});
    // -1 is the answer when no column fits, so a caller has to test for it before using the result
    // as a position.
    EXPECT_EQ(well.turnColumn(shapeOf({"##", "##"}), 3, 0), -1);
}

TEST(GridTest, FullRowsGoAndTheRowsAboveCloseTheGaps) {
    const struct {
        Rows before;
        std::vector<int> full;
        Rows after;
        const char* why;
    } cases[] = {
        {{"#.........", "..........", ".........#", "##########", "##.##.....", "##########", "#.........",
          "#.........", "#........."},
         {3, 5},
         {"..........", "..........", "..........", "#.........", ".........#", "##.##.....", "#.........",
          "#.........", "#........."},
         "two full rows apart: every row above drops, in order"},
        {{".#........", "..........", "#########.", "##########"},
         {0},
         {"..........", "..........", ".#........", "#########."},
         "an emptied row between rows closes too"},
        {{"#########.", ".#########"}, {}, {"#########.", ".#########"}, "no full row"},
    };
    for (const auto& c : cases) {
        Grid grid = gridOf(c.before);
        const int top = static_cast<int>(c.before.size()) - 1;
        EXPECT_EQ(grid.fullRows(), c.full) << c.why;
        // The range expression is evaluated once, so the list of rows to clear is settled before
        // the first cell is erased.
        for (int row : grid.fullRows()) {
            for (int x = 0; x < Grid::COLUMN_COUNT; ++x) {
                grid.erase(Cell{x, row});
            }
        }
        // The moves depend on which rows are empty now, so they are asked for after the erasing.
        // In the first case rows 3, 5 and 7 are empty by then: row 4 drops to 3, row 6 to 4 and
        // row 8 to 5.
        applyMoves(grid, grid.gapClosingMoves());
        EXPECT_EQ(rowsOf(grid, top), c.after) << c.why;
    }
}

TEST(GridTest, RowsAboveTheTopAreNeitherClearedNorMoved) {
    Grid grid;
    // Both rows are filled completely, but only row 0 may be reported: row 23 lies just above 22,
    // the highest row that counts.
    for (int x = 0; x < Grid::COLUMN_COUNT; ++x) {
        grid.put(Cell{x, 23}, 3);
        grid.put(Cell{x, 0}, 3);
    }
    grid.put(Cell{0, 20}, 3);
    EXPECT_EQ(grid.fullRows(), std::vector<int>{0});
    for (int x = 0; x < Grid::COLUMN_COUNT; ++x) {
        grid.erase(Cell{x, 0});
    }
    // Row 20 comes down to the floor; row 23 stays full where it is.
    EXPECT_EQ(grid.gapClosingMoves(), (std::vector<RowMove>{{20, 0}}));
}

TEST(GridTest, RowQueriesAndTheTopRow) {
    const Grid grid = gridOf({"#.........", "..........", "....#.....", "..........", "##########",
                              "..........", ".........."});  // rows 6, 4 and 2
    const struct {
        int row;
        bool full;
        bool empty;
        // Despite the name, this is the nearest row with a block when searching upwards from the
        // asked row, which itself counts: 2 gives 2 and 3 gives 4. Starting below the floor also
        // works, and -1 means nothing was found.
        int topNoEmpty;
    } cases[] = {{0, false, true, 2}, {2, true, false, 2},   {3, false, true, 4},
                 {5, false, true, 6}, {23, false, true, -1}, {-1, false, true, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(grid.isRowFull(c.row), c.full) << c.row;
        EXPECT_EQ(grid.isRowEmpty(c.row), c.empty) << c.row;
        EXPECT_EQ(grid.findTopNoEmptyRow(c.row), c.topNoEmpty) << c.row;
    }
    Grid top;
    EXPECT_FALSE(top.isOverflowing());
    top.put(Cell{9, 23}, 1);
    EXPECT_FALSE(top.isOverflowing());  // above the top row does not count
    top.put(Cell{9, 22}, 1);
    EXPECT_TRUE(top.isOverflowing());
}

TEST(GridTest, CellsKeepColoursAndTheOrderTheyArrivedIn) {
    Grid grid;
    grid.put(Cell{5, 3}, 4);
    grid.put(Cell{0, 0}, 1);
    grid.put(Cell{9, 1}, 6);
    grid.put(Cell{5, 3}, 7);  // replaced: arrives anew
    grid.erase(Cell{0, 0});
    grid.put(Cell{0, 0}, 2);
    grid.setColor(Cell{9, 1}, 3);  // a new colour is no new arrival
    grid.setColor(Cell{4, 4}, 3);  // an empty cell stays empty
    // Expected order: (9, 1) is first because recolouring kept its place, (5, 3) follows because
    // replacing it made it arrive again, and (0, 0) is last after being erased and put back.
    const std::vector<Grid::Block> blocks = grid.blocksInArrivalOrder();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].cell, (Cell{9, 1}));
    EXPECT_EQ(blocks[0].colorIndex, 3);
    EXPECT_EQ(blocks[1].cell, (Cell{5, 3}));
    EXPECT_EQ(blocks[1].colorIndex, 7);
    EXPECT_EQ(blocks[2].cell, (Cell{0, 0}));
    EXPECT_EQ(blocks[2].colorIndex, 2);
    EXPECT_EQ(grid.colorAt(4, 4), Grid::NO_COLOR);
    EXPECT_FALSE(grid.isOccupied(4, 4));

    // Keys are x + y * 10: a column outside the board names no cell even where its key aliases one.
    grid.put(Cell{0, 1}, 5);
    // (10, 0) would have key 10, the same as the block just put at (0, 1), so the column has to be
    // checked before the key is looked up.
    EXPECT_FALSE(grid.isOccupied(10, 0));
    EXPECT_FALSE(grid.isOccupied(-1, 1));
    EXPECT_EQ(Grid::keyOf(3, 2), 23);
    EXPECT_EQ(Grid::keyOf(9, 22), 229);
}

TEST(GridTest, NewPiecesAppearNearTheMiddleOfTheTopRow) {
    // These columns equal (10 - width) / 2 rounded down: a piece three wide leaves seven columns,
    // three on its left and four on its right.
    const struct {
        int width;
        int column;
    } cases[] = {{1, 4}, {2, 4}, {3, 3}, {4, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(Grid::spawnColumn(c.width), c.column) << c.width;
    }
}

TEST(GridTest, TheFillVisitsEveryCellOnceInAnInwardSpiral) {
    const std::vector<Cell> order = Grid::gameOverFillOrder();
    ASSERT_EQ(order.size(), 230u);
    std::set<std::pair<int, int>> seen;
    for (size_t n = 0; n < order.size(); ++n) {
        EXPECT_TRUE(order[n].x >= 0 && order[n].x <= 9 && order[n].y >= 0 && order[n].y <= 22);
        seen.emplace(order[n].x, order[n].y);
        if (n > 0) {
            // Neighbours in the order are exactly one step apart, sideways or up and down, so the
            // path never jumps or moves diagonally.
            EXPECT_EQ(std::abs(order[n].x - order[n - 1].x) + std::abs(order[n].y - order[n - 1].y), 1) << n;
        }
    }
    // 230 is 10 columns times 23 rows. As many distinct cells as steps, all within bounds, means
    // that none is missed or visited twice.
    EXPECT_EQ(seen.size(), 230u);
    // The first lap runs right, up, left and down: 9 steps to {9, 0}, 22 to {9, 22}, 9 to {0, 22},
    // then only 21 to {0, 1}, since {0, 0} is taken. From there the next lap turns one cell
    // earlier, at {8, 1} and {8, 21}. Index 229 is the last cell.
    const struct {
        size_t n;
        Cell cell;
    } corners[] = {{0, {0, 0}},  {9, {9, 0}},  {31, {9, 22}}, {40, {0, 22}},
                   {61, {0, 1}}, {69, {8, 1}}, {89, {8, 21}}, {229, {4, 5}}};
    for (const auto& c : corners) {
        EXPECT_EQ(order[c.n], c.cell) << c.n;
    }
}

}  // namespace
