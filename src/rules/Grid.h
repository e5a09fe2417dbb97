#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "rules/Cell.h"

// A piece as the grid sees it: its box, whether it may sink through blocks into a hole, and the
// cells of its blocks inside the box in the piece's block order.
struct GridShape {
    int width = 0;
    int height = 0;
    bool isPassThrough = false;
    std::vector<Cell> cells;
};

// A run of free columns, lo to hi.
struct ColumnRun {
    int lo = 0;
    int hi = 0;

    bool operator==(const ColumnRun& other) const { return lo == other.lo && hi == other.hi; }
};

// Row `from` comes down to the empty row `to`.
struct RowMove {
    int from = 0;
    int to = 0;

    bool operator==(const RowMove& other) const { return from == other.from && to == other.to; }
};

// The board's rules in integers: which cells hold a block of which colour, where a piece fits,
// rests and lands, which rows are full or empty and how the gaps close, the order in which the
// game-over fill visits the cells, and the order in which the blocks arrived. Ten columns; rows
// from 0 at the bottom, the rules covering rows 0 to 22. Cells are kept by key x + y * 10, so a
// column outside 0 to 9 names no cell of its own.
class Grid {
public:
    static constexpr int COLUMN_COUNT = 10;
    // New pieces appear on this row; a block left on it after a landing ends the game.
    static constexpr int TOP_ROW = 22;
    static constexpr int REVIVE_CLEARED_ROWS = 8;
    // The game-over fill leaves every cell of rows 0 to 22 in this colour (blue).
    static constexpr int FILL_COLOR = 1;
    static constexpr int NO_COLOR = -1;

    struct Block {
        Cell cell;
        int colorIndex = NO_COLOR;
    };

    static int keyOf(int x, int y) { return x + y * COLUMN_COUNT; }
    // The column where a new piece of this width appears on the top row.
    static int spawnColumn(int width) { return 5 - (width + 1) / 2; }

    // Occupancy, colours and arrival.
    bool isOccupied(int x, int y) const;
    bool isOccupied(const Cell& cell) const { return isOccupied(cell.x, cell.y); }
    // NO_COLOR for an empty cell.
    int colorAt(int x, int y) const;
    // Replaces whatever the cell held; the block counts as newly arrived.
    void put(const Cell& cell, int colorIndex);
    void erase(const Cell& cell);
    void setColor(const Cell& cell, int colorIndex);
    void clear();
    size_t size() const { return cells.size(); }
    bool empty() const { return cells.empty(); }
    // Oldest first, so a board restored from its record writes the same record back.
    std::vector<Block> blocksInArrivalOrder() const;

    // Collision and landing of a piece whose box has its bottom-left cell at (x, y).
    bool overlaps(const GridShape& shape, int x, int y) const;
    // Inside the walls, on or above the floor (no upper bound) and not overlapping.
    bool canMoveTo(const GridShape& shape, int x, int y) const;
    bool canHold(const GridShape& shape, int x, int y) const;
    // False on the floor or when a block lies right under one of the piece's blocks.
    bool willDrop(const GridShape& shape, int x, int y) const;
    // Where the piece would come to rest, or (-1, -1): searched down from its row, or for a
    // pass-through search up from the floor.
    Cell dropCell(const GridShape& shape, int x, int y, bool isPassThrough) const;
    // The free run of columns around column x in rows y to y + w - 1.
    ColumnRun freeRun(int w, int x, int y) const;
    // Whether the piece has room to turn a quarter: a free run wider than its new width.
    bool hasRoomToTurn(const GridShape& shape, int x, int y) const;
    // The column the piece goes to once turned (`turned` is its shape after the turn; it was at
    // (x, y) before), or -1 when no column tried takes it.
    int turnColumn(const GridShape& turned, int x, int y) const;

    // Rows.
    bool isRowFull(int row) const;
    bool isRowEmpty(int row) const;
    // The first non-empty row at or above `row` up to the top row, or -1.
    int findTopNoEmptyRow(int row) const;
    // The full rows among rows 0 to 22, bottom first.
    std::vector<int> fullRows() const;
    // The row moves that let every non-empty row of rows 0 to 22 drop into the empty rows below
    // it, in the order they are to be made.
    std::vector<RowMove> gapClosingMoves() const;
    // A block lies on the top row.
    bool isOverflowing() const { return !isRowEmpty(TOP_ROW); }

    // Every cell of rows 0 to 22 once, in an inward spiral from the bottom-left corner.
    static std::vector<Cell> gameOverFillOrder();

private:
    struct Entry {
        Cell cell;
        int colorIndex = NO_COLOR;
        uint64_t arrival = 0;
    };

    std::map<int, Entry> cells;
    uint64_t nextArrival = 0;
};
