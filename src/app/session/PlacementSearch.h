#pragma once

#include <array>
#include <optional>
#include <vector>

namespace app::session {

// Where the built-in player puts a piece: every turn and every column is tried, the piece dropped
// straight down, full rows taken out, and the board that results scored by landing height, the piece's
// cells in cleared rows, row and column transitions, holes and wells (the weights of Dellacherie's
// player). Plain data only: the board's cells as a grid, the piece as its cells.
class PlacementSearch {
public:
    static constexpr int kColumns = 10;
    // Rows 0 to 22 hold blocks; a piece in its box may reach a little above.
    static constexpr int kTopRow = 22;
    static constexpr int kRows = kTopRow + 5;

    struct Cell {
        int x;
        int y;
        bool operator==(const Cell& other) const { return x == other.x && y == other.y; }
    };
    // Cells in the piece's box, with (0, 0) its bottom-left corner.
    struct Shape {
        std::vector<Cell> cells;
        int width = 0;
        int height = 0;
        // The same cells, whatever their order.
        bool sameAs(const Shape& other) const;
    };
    struct Choice {
        Shape shape;  // the turn to take
        int column = 0;
        double score = 0;
    };

    using Grid = std::array<std::array<bool, kColumns>, kRows>;  // [y][x], true where a block is

    // A quarter turn as the pieces make it: (x, y) to (y, width - 1 - x) in a box of swapped sides.
    static Shape turned(const Shape& shape);
    // The best place for `shape` dropped from `row`; none when it fits nowhere.
    static std::optional<Choice> best(const Grid& grid, const Shape& shape, int row);
    // The score of the board `after` (full rows already taken out) for a piece that landed with its
    // box's bottom at `landingRow`, its cells filling `erodedCells` cells of the rows it cleared.
    static double score(const Grid& after, const Shape& shape, int landingRow, int erodedCells);

private:
    static bool fits(const Grid& grid, const Shape& shape, int x, int y);
};

}  // namespace app::session
