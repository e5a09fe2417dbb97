#include "app/session/PlacementSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/session/Autoplayer.h"
#include "engine/base/Ref.h"
#include "engine/testing/Harness.h"
#include "rules/BaseBlockGroup.h"
#include "rules/BlockGroupFactory.h"

namespace {

using app::session::Autoplayer;
using app::session::PlacementSearch;

// Rows drawn from the bottom up: '#' a block, '.' free.
PlacementSearch::Grid gridOf(const std::vector<std::string>& rowsFromBottom) {
    PlacementSearch::Grid grid{};
    for (size_t y = 0; y < rowsFromBottom.size(); ++y) {
        for (size_t x = 0; x < rowsFromBottom[y].size(); ++x) {
            grid[y][x] = rowsFromBottom[y][x] == '#';
        }
    }
    return grid;
}

const PlacementSearch::Shape kLine{{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 4, 1};
const PlacementSearch::Shape kSquare{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 2, 2};

TEST(PlacementSearchTest, TurnsAsThePiecesOfTheGameTurn) {
    // The player knows a turn is done by the cells it sees, so its turns must be the game's.
    engine::testing::Harness harness;
    for (int kind = 0; kind <= 6; ++kind) {
        SCOPED_TRACE(kind);
        engine::RefPtr<BaseBlockGroup> piece(BlockGroupFactory::createBlockGroupOfType(kind));
        ASSERT_TRUE(piece);
        PlacementSearch::Shape expected = Autoplayer::shapeOf(*piece);
        ASSERT_EQ(expected.cells.size(), 4u);
        for (int quarter = 0; quarter < 4; ++quarter) {
            piece->transform();
            expected = PlacementSearch::turned(expected);
            EXPECT_TRUE(Autoplayer::shapeOf(*piece).sameAs(expected)) << "after " << quarter + 1;
        }
    }
    engine::Director::getInstance()->end();
}

TEST(PlacementSearchTest, AStandingLineGoesDownTheWellAndClearsFourRows) {
    const PlacementSearch::Grid grid = gridOf({
        "#########.",
        "#########.",
        "#########.",
        "#########.",
        "####......",
    });
    const auto choice = PlacementSearch::best(grid, kLine, 22);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->column, 9);
    EXPECT_EQ(choice->shape.width, 1);
    EXPECT_EQ(choice->shape.height, 4);
}

TEST(PlacementSearchTest, ASquareFillsTheGapItFitsRatherThanCoverAHole) {
    // Beside the gap of two the square would sit on a step and leave a hole under it.
    const PlacementSearch::Grid grid = gridOf({
        "####..####",
        "####..###.",
    });
    const auto choice = PlacementSearch::best(grid, kSquare, 22);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->column, 4);
}

TEST(PlacementSearchTest, APlaceThatLosesTheGameIsTakenOnlyWhenNoneOtherIsLeft) {
    // Full to the top row but for the last column: the line goes down it, the square cannot.
    const PlacementSearch::Grid grid =
        gridOf(std::vector<std::string>(PlacementSearch::kTopRow, "#########."));
    const auto line = PlacementSearch::best(grid, kLine, 22);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->column, 9);
    EXPECT_GT(line->score, -1.0e8);
    const auto square = PlacementSearch::best(grid, kSquare, 22);
    ASSERT_TRUE(square);
    EXPECT_LT(square->score, -1.0e8);
}

}  // namespace
