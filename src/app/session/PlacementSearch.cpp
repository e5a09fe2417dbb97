/*
 * Chooses where a piece should land by trying its distinct turns in the columns where it fits at
 * its present row. For each trial, best drops the shape on a copy of the grid, takes out full rows
 * and lets score weigh the result; the highest value wins. No state is kept between calls, so the
 * same grid, shape and row give the same choice.
 */
#include "app/session/PlacementSearch.h"

#include <algorithm>

namespace app::session {

namespace {

// Weights of the sum in score: a negative one is a penalty per unit, and only cells cleared with
// the piece earn anything.
constexpr double kLandingHeight = -4.500158825082766;
constexpr double kErodedCells = 3.4181268101392694;
constexpr double kRowTransitions = -3.2178882868487753;
constexpr double kColumnTransitions = -9.348695305445199;
constexpr double kHoles = -7.899265427351652;
constexpr double kWells = -3.3855972247263626;
// A block left in the top row ends the game: worse than any board that goes on.
constexpr double kLost = -1.0e9;

using Grid = PlacementSearch::Grid;
constexpr int kColumns = PlacementSearch::kColumns;
constexpr int kRows = PlacementSearch::kRows;

// There is no check at the top: y must be below kRows, or the array is read out of bounds. The
// tests for walls and floor come first so that no negative index is used.
bool filled(const Grid& grid, int x, int y) {
    // The walls and the floor count as filled.
    return x < 0 || x >= kColumns || y < 0 || grid[static_cast<size_t>(y)][static_cast<size_t>(x)];
}

// Takes out the full rows, the rows above dropping into them; the taken rows' numbers go to `cleared`.
void clearFullRows(Grid& grid, std::vector<int>& cleared) {
    // The write position never passes the row being read, so no row is lost. If rows 0 and 2 are
    // full, row 1 moves to 0 and `cleared` gets 0 and 2, numbers from before the drop.
    int to = 0;
    for (int y = 0; y < kRows; ++y) {
        const auto& row = grid[static_cast<size_t>(y)];
        if (std::all_of(row.begin(), row.end(), [](bool cell) { return cell; })) {
            cleared.push_back(y);
            continue;
        }
        grid[static_cast<size_t>(to++)] = row;
    }
    for (; to < kRows; ++to) {
        grid[static_cast<size_t>(to)].fill(false);
    }
}

}  // namespace

// With equal counts, finding each cell in the other shape is enough, as long as no shape lists a
// cell twice.
bool PlacementSearch::Shape::sameAs(const Shape& other) const {
    if (width != other.width || height != other.height || cells.size() != other.cells.size()) {
        return false;
    }
    return std::all_of(cells.begin(), cells.end(), [&other](const Cell& cell) {
        return std::find(other.cells.begin(), other.cells.end(), cell) != other.cells.end();
    });
}

// In a box 3 wide and 2 high, cell (0, 0) goes to (0, 2) in a box 2 wide and 3 high. Four turns
// give the first shape again.
PlacementSearch::Shape PlacementSearch::turned(const Shape& shape) {
    Shape out;
    out.width = shape.height;
    out.height = shape.width;
    for (const Cell& cell : shape.cells) {
        out.cells.push_back({cell.y, shape.width - 1 - cell.x});
    }
    return out;
}

bool PlacementSearch::fits(const Grid& grid, const Shape& shape, int x, int y) {
    for (const Cell& cell : shape.cells) {
        const int cx = x + cell.x;
        const int cy = y + cell.y;
        // Space above the grid is free, and skipping it keeps filled() within its rows.
        if (cy >= kRows) {
            continue;
        }
        if (filled(grid, cx, cy)) {
            return false;
        }
    }
    return true;
}

std::optional<PlacementSearch::Choice> PlacementSearch::best(const Grid& grid, const Shape& shape, int row) {
    std::optional<Choice> chosen;
    std::vector<Shape> tried;
    Shape turn = shape;
    for (int quarter = 0; quarter < 4; ++quarter, turn = turned(turn)) {
        // Turns that look like an earlier one are tried once.
        if (std::any_of(tried.begin(), tried.end(),
                        [&turn](const Shape& earlier) { return earlier.sameAs(turn); })) {
            continue;
        }
        tried.push_back(turn);
        for (int x = 0; x + turn.width <= kColumns; ++x) {
            // Tested at the piece's present row, so a column already built up that far is not
            // offered.
            if (!fits(grid, turn, x, row)) {
                continue;
            }
            int y = row;
            // The floor counts as filled, which ends the fall for a shape that has cells.
            while (fits(grid, turn, x, y - 1)) {
                --y;
            }
            Grid after = grid;
            for (const Cell& cell : turn.cells) {
                if (y + cell.y < kRows) {
                    after[static_cast<size_t>(y + cell.y)][static_cast<size_t>(x + cell.x)] = true;
                }
            }
            std::vector<int> cleared;
            clearFullRows(after, cleared);
            int eroded = 0;
            for (const Cell& cell : turn.cells) {
                // Uses row numbers from before the clearing, as `cleared` does. Two rows cleared
                // with three of the piece's cells count as 2 * 3 = 6 below.
                eroded += std::count(cleared.begin(), cleared.end(), y + cell.y) > 0 ? 1 : 0;
            }
            const double value = score(after, turn, y, static_cast<int>(cleared.size()) * eroded);
            // On a tie the earlier trial stays: fewer turns first, then the column further left.
            if (!chosen || value > chosen->score) {
                chosen = Choice{turn, x, value};
            }
        }
    }
    return chosen;
}

double PlacementSearch::score(const Grid& after, const Shape& shape, int landingRow, int erodedCells) {
    int rowTransitions = 0;
    int columnTransitions = 0;
    int holes = 0;
    int wells = 0;
    for (int y = 0; y < kRows; ++y) {
        // Runs one past the last column to take in both walls; an empty row therefore counts two
        // changes.
        for (int x = 0; x <= kColumns; ++x) {
            rowTransitions += filled(after, x - 1, y) != filled(after, x, y) ? 1 : 0;
        }
    }
    for (int x = 0; x < kColumns; ++x) {
        bool covered = false;
        int depth = 0;
        for (int y = kRows - 1; y >= 0; --y) {
            const bool cell = filled(after, x, y);
            columnTransitions += cell != filled(after, x, y - 1) ? 1 : 0;
            holes += covered && !cell ? 1 : 0;
            covered = covered || cell;
            if (!cell && filled(after, x - 1, y) && filled(after, x + 1, y)) {
                // Deeper wells cost more than in proportion: three open cells in a row add 1 + 2 +
                // 3 = 6.
                wells += ++depth;
            } else {
                depth = 0;
            }
        }
    }
    for (int y = kTopRow; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            if (filled(after, x, y)) {
                // Still a score, so best returns such a place when there is no better one.
                return kLost;
            }
        }
    }
    // The middle of the box: a piece 2 high landing on row 0 has height 0.5.
    const double landingHeight = landingRow + (shape.height - 1) / 2.0;
    return kLandingHeight * landingHeight + kErodedCells * erodedCells + kRowTransitions * rowTransitions +
           kColumnTransitions * columnTransitions + kHoles * holes + kWells * wells;
}

}  // namespace app::session
