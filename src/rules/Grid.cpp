/*
 * Stores the board as a sparse map of blocks and answers the questions a falling piece raises
 * about it. Collision, landing and row tests all come down to isOccupied; canMoveTo adds the walls
 * and the floor, dropCell combines canHold with willDrop, and turnColumn tries columns through
 * canMoveTo. Only put, erase, setColor and clear change the map. fullRows and gapClosingMoves
 * merely report, so the caller has to carry out the result.
 */
#include "rules/Grid.h"

#include <algorithm>

// Columns beyond the walls count as free here, so a caller that cares about the walls must test
// them itself.
bool Grid::isOccupied(int x, int y) const {
    // Keys name cells only inside the ten columns.
    if (x < 0 || x >= COLUMN_COUNT) {
        return false;
    }
    return cells.count(keyOf(x, y)) > 0;
}

int Grid::colorAt(int x, int y) const {
    // Without this test (10, 0) would give key 10, which belongs to (0, 1), and return that
    // block's colour.
    if (x < 0 || x >= COLUMN_COUNT) {
        return NO_COLOR;
    }
    auto it = cells.find(keyOf(x, y));
    return it == cells.end() ? NO_COLOR : it->second.colorIndex;
}

// The column must be 0 to 9, since the key is not checked here. Replacing a block also gives it a
// new arrival number.
void Grid::put(const Cell& cell, int colorIndex) {
    cells[keyOf(cell.x, cell.y)] = Entry{cell, colorIndex, nextArrival++};
}

void Grid::erase(const Cell& cell) {
    cells.erase(keyOf(cell.x, cell.y));
}

// Recolouring keeps the arrival number, and an empty cell stays empty.
void Grid::setColor(const Cell& cell, int colorIndex) {
    auto it = cells.find(keyOf(cell.x, cell.y));
    if (it != cells.end()) {
        it->second.colorIndex = colorIndex;
    }
}

// The arrival counter runs on; only the order of the numbers matters, not where they start.
void Grid::clear() {
    cells.clear();
}

std::vector<Grid::Block> Grid::blocksInArrivalOrder() const {
    std::vector<const Entry*> entries;
    entries.reserve(cells.size());
    for (const auto& stored : cells) {
        entries.push_back(&stored.second);
    }
    // The map runs by key, bottom row first, so arrival order needs a sort. The numbers are
    // unique, which leaves no ties.
    std::sort(entries.begin(), entries.end(),
              [](const Entry* a, const Entry* b) { return a->arrival < b->arrival; });
    std::vector<Block> blocks;
    blocks.reserve(entries.size());
    for (const Entry* entry : entries) {
        blocks.push_back(Block{entry->cell, entry->colorIndex});
    }
    return blocks;
}

bool Grid::overlaps(const GridShape& shape, int x, int y) const {
    // A pass-through piece is free to move while column x has a hole anywhere from the floor to
    // row y. With rows 0, 2 and 3 filled and y = 3, the loop stops at row 1 and reports no overlap
    // although row 3 is taken. With no hole, the ordinary cell test below decides.
    if (shape.isPassThrough && y >= 0) {
        for (int row = 0; row <= y; ++row) {
            if (!isOccupied(x, row)) {
                return false;  // a hole below lets it through
            }
        }
    }
    for (const Cell& cell : shape.cells) {
        if (isOccupied(x + cell.x, y + cell.y)) {
            return true;
        }
    }
    return false;
}

bool Grid::canMoveTo(const GridShape& shape, int x, int y) const {
    // A piece of width 4 may stand at column 6 (6 + 4 = 10) but not at 7.
    return x >= 0 && y >= 0 && x + shape.width <= COLUMN_COUNT && !overlaps(shape, x, y);
}

// Unlike overlaps, this makes no exception for pass-through pieces: a resting place must have
// every cell free.
bool Grid::canHold(const GridShape& shape, int x, int y) const {
    for (const Cell& cell : shape.cells) {
        if (isOccupied(x + cell.x, y + cell.y)) {
            return false;
        }
    }
    return true;
}

// The piece's own blocks must not be in the grid yet, or its lower blocks would seem to hold up
// its upper ones.
bool Grid::willDrop(const GridShape& shape, int x, int y) const {
    if (y == 0) {
        return false;
    }
    for (const Cell& cell : shape.cells) {
        if (isOccupied(x + cell.x, y + cell.y - 1)) {
            return false;
        }
    }
    return true;
}

Cell Grid::dropCell(const GridShape& shape, int x, int y, bool isPassThrough) const {
    // A resting row is one where the piece fits and cannot sink by one more. In a column filled at
    // rows 0, 1 and 3, a single block starting at row 5 rests at 4 when searched downwards, and at
    // 2, in the hole, when searched upwards.
    auto rests = [&](int row) { return canHold(shape, x, row) && !willDrop(shape, x, row); };
    if (isPassThrough) {
        for (int row = 0; row <= y; ++row) {
            if (rests(row)) {
                return Cell{x, row};
            }
        }
    } else {
        for (int row = y; row >= 0; --row) {
            if (rests(row)) {
                return Cell{x, row};
            }
        }
    }
    return Cell{-1, -1};
}

ColumnRun Grid::freeRun(int w, int x, int y) const {
    auto blocked = [&](int column) {
        // A column is free only if all w rows from y up are empty in it.
        for (int row = y; row < y + w; ++row) {
            if (isOccupied(column, row)) {
                return true;
            }
        }
        return false;
    };
    ColumnRun run{x, x};
    // If column x itself is blocked, the result is {x, x}, the same as for a single free column.
    if (!blocked(x)) {
        // The wall tests end the walk, because isOccupied reports columns outside the board as
        // free.
        while (run.lo > 0 && !blocked(run.lo - 1)) {
            --run.lo;
        }
        while (run.hi < COLUMN_COUNT - 1 && !blocked(run.hi + 1)) {
            ++run.hi;
        }
    }
    return run;
}

bool Grid::hasRoomToTurn(const GridShape& shape, int x, int y) const {
    const ColumnRun run = freeRun(shape.width, x, y);
    // The difference is one less than the number of columns: a run from 3 to 6 has four columns
    // and passes for height 3, but not for height 4.
    return run.hi - run.lo >= shape.height;
}

int Grid::turnColumn(const GridShape& turned, int x, int y) const {
    // Before the turn the piece was as wide as it is now high.
    const int w = turned.height;
    const int h = turned.width;
    auto fits = [&](int column) { return canMoveTo(turned, column, y); };
    // Keeps the piece roughly centred; the division rounds towards zero. A 1 by 4 upright piece at
    // x = 9 gives 9 + (-3) / 2 = 8.
    const int candidate = x + (w - h) / 2;
    if (fits(candidate)) {
        return candidate;
    }
    // The tries stay between the column that keeps the left edge and the one that keeps the right
    // edge. For the upright piece at 9 these are 9 and 6: 8, 9 and 7 would cross the wall, so 6 is
    // taken if it is free.
    const int a = std::min(x, x + w - h);
    const int b = std::max(x, x + w - h);
    for (int column = candidate + 1; column <= b; ++column) {
        if (fits(column)) {
            return column;
        }
    }
    for (int column = candidate - 1; column >= a; --column) {
        if (fits(column)) {
            return column;
        }
    }
    return -1;
}

bool Grid::isRowFull(int row) const {
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        if (!isOccupied(column, row)) {
            return false;
        }
    }
    return true;
}

bool Grid::isRowEmpty(int row) const {
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        if (isOccupied(column, row)) {
            return false;
        }
    }
    return true;
}

int Grid::findTopNoEmptyRow(int row) const {
    for (int r = row; r <= TOP_ROW; ++r) {
        if (!isRowEmpty(r)) {
            return r;
        }
    }
    return -1;
}

std::vector<int> Grid::fullRows() const {
    // Clearing a row moves no other, so the full rows can be found before any is cleared.
    std::vector<int> rows;
    for (int row = 0; row <= TOP_ROW; ++row) {
        if (isRowFull(row)) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<RowMove> Grid::gapClosingMoves() const {
    // This working copy is updated with each move, so later steps see the rows as they will be
    // then. With row 0 empty and rows 1 and 2 filled, the moves are 1 to 0, then 2 to 1; the
    // second needs the row the first one vacated.
    std::vector<bool> empty(TOP_ROW + 1);
    for (int row = 0; row <= TOP_ROW; ++row) {
        empty[row] = isRowEmpty(row);
    }
    // A moved row lands whole in an empty row, so the one it left is empty afterwards.
    std::vector<RowMove> moves;
    for (int row = 0; row <= TOP_ROW; ++row) {
        if (!empty[row]) {
            continue;
        }
        for (int above = row + 1; above <= TOP_ROW; ++above) {
            if (!empty[above]) {
                moves.push_back(RowMove{above, row});
                empty[row] = false;
                empty[above] = true;
                break;
            }
        }
    }
    return moves;
}

std::vector<Cell> Grid::gameOverFillOrder() {
    constexpr int rows = TOP_ROW + 1;
    std::vector<bool> visited(COLUMN_COUNT * rows, false);
    std::vector<Cell> order;
    order.reserve(visited.size());
    // Inward spiral: keep going the way the walk goes, turn only when the way is closed.
    const Cell horizontalTries[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // Each table tries its own axis first. The way back is always visited already, so trying it
    // cannot reverse the walk.
    const Cell verticalTries[4] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    Cell cell{0, 0};
    bool horizontal = true;
    while (true) {
        visited[cell.x + cell.y * COLUMN_COUNT] = true;
        order.push_back(cell);
        const Cell* tries = horizontal ? horizontalTries : verticalTries;
        bool moved = false;
        for (int i = 0; i < 4 && !moved; ++i) {
            const Cell next{cell.x + tries[i].x, cell.y + tries[i].y};
            if (next.x < 0 || next.x >= COLUMN_COUNT || next.y < 0 || next.y >= rows ||
                visited[next.x + next.y * COLUMN_COUNT]) {
                continue;
            }
            horizontal = tries[i].y == 0;
            cell = next;
            moved = true;
        }
        // All four neighbours are visited or outside, so the spiral has reached its end.
        if (!moved) {
            return order;
        }
    }
}
