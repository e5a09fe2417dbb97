/*
 * Checks what the board reports to its event listener and that its grid stays in step with the
 * block nodes. The fixture gives the board a recorder in place of its own effects, so sounds,
 * broken blocks, cleared rows and praise become lines of text whose order can be compared, while
 * fills are stored apart with their details. One test puts the board's own effects back to see the
 * fill change the grid over time. After the larger changes expectMirrored compares grid and nodes
 * cell by cell.
 */
#include "rules/GameBoardEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RulesFixture.h"
#include "engine/nodes/ParticleSystem.h"
#include "rules/BlockGroups.h"
#include "rules/GameBoardEffects.h"
#include "toolkit/RowClearEffect.h"

namespace {

using Events = std::vector<std::string>;

// Writes down what the board sets off instead of doing it.
class RecordingEvents : public GameBoardEvents {
public:
    // Keeps a reference and not a copy, so the list has to outlive the recorder. The tests can
    // read and clear it without going through the board.
    explicit RecordingEvents(Events& events) : events(events) {}

    void onSound(BoardSound sound) override { events.push_back(GameBoardEffects::soundFile(sound)); }
    // The position is cut down to whole numbers so that it can be compared as text.
    void onBlockBroken(const engine::Vec2& position) override {
        events.push_back("broken " + std::to_string(static_cast<int>(position.x)) + "," +
                         std::to_string(static_cast<int>(position.y)));
    }
    void onRowCleared(int row) override { events.push_back("row " + std::to_string(row)); }
    void onPraise(int rows) override { events.push_back("praise " + std::to_string(rows)); }
    // Fills stay out of the event list because a game over reports one for each cell, and the
    // tests need the block pointer and the delay themselves.
    void onFill(BaseBlock* block, float delay, bool isFiller) override {
        fills.push_back(Fill{block, delay, isFiller});
    }

    struct Fill {
        BaseBlock* block;
        float delay;
        bool isFiller;
    };
    std::vector<Fill> fills;

private:
    Events& events;
};

class GameBoardEventsTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        auto listener = std::make_unique<RecordingEvents>(events);
        // The raw pointer has to be taken before the move, since the board owns the recorder from
        // then on. It must not be used once the board has been given other events.
        recorder = listener.get();
        board->setEvents(std::move(listener));
    }

    // The board's mirror: the grid and the block nodes tell the same story, cell by cell.
    void expectMirrored() const {
        const Grid& grid = board->getGrid();
        // Equal sizes together with the loop make the check work both ways: each block is found in
        // the grid, and the grid holds no extra cell without a block.
        EXPECT_EQ(grid.size(), board->getBlockMap().size());
        for (const auto& entry : board->getBlockMap()) {
            const BaseBlock* block = entry.second.get();
            EXPECT_EQ(entry.first, Grid::keyOf(block->getXNum(), block->getYNum()));
            EXPECT_TRUE(grid.isOccupied(block->getXNum(), block->getYNum()));
            EXPECT_EQ(grid.colorAt(block->getXNum(), block->getYNum()), block->getColorIndex());
            EXPECT_EQ(block->getParent(), board);
            EXPECT_EQ(block->getPosition(), board->getBlockPosition(block->getXNum(), block->getYNum()));
        }
    }

    Events events;
    RecordingEvents* recorder = nullptr;
};

TEST_F(GameBoardEventsTest, AClearingLandingReportsEveryEffectInOrderAndPlaysNothingItself) {
    putRow(0, "#########.");
    putRow(1, "#########.");
    putRow(2, "#.........");
    makeCurrent(LineGroup::create(), 0, 20);
    board->transformCurrentBlock();  // stands up in column 1
    board->moveCurrentBlockToRight();
    // The line stands in column 2 by now: seven steps bring it to 9 and the eighth meets the wall.
    for (int step = 0; step < 8; ++step) {
        board->moveCurrentBlockToRight();  // stops at the wall, sounding every time
    }
    // Leaves out the move sounds of the setup, so that the list starts with the drop.
    events.clear();
    board->moveCurrentBlockDown();

    // The order is part of the check: the landing sound, then row by row from the bottom the ten
    // blocks and the row itself, and after both rows one clear sound and one praise.
    Events expected = {"sounds/effect_down.mp3"};
    for (int row = 0; row <= 1; ++row) {
        for (int column = 0; column < 10; ++column) {
            expected.push_back("broken " + std::to_string(46 + 42 * column) + "," +
                               std::to_string(86 + 42 * row));
        }
        expected.push_back("row " + std::to_string(row));
    }
    expected.push_back("sounds/effect_clear.mp3");
    expected.push_back("praise 2");
    EXPECT_EQ(events, expected);
    // The standing line filled column 9 in rows 0 to 3. Two of its cells went with the full rows,
    // and the other two came down with rows 2 and 3.
    EXPECT_EQ(rowText(0), "#........#");
    EXPECT_EQ(rowText(1), ".........#");
    // 10 for the landing and 100 for two rows.
    EXPECT_EQ(LevelData::getInstance()->getScore(), 110);
    expectMirrored();

    // Waiting also covers the delayed praise: with the recorder in place the board must not play
    // that either.
    harness->advance(1.0f);
    EXPECT_TRUE(harness->takeSounds().empty());
    EXPECT_EQ(childrenAt<engine::ParticleSystem>(4), 0);
    EXPECT_EQ(childrenAt<RowClearEffect>(4), 0);
}

TEST_F(GameBoardEventsTest, TheFillReachesEveryCellInItsOrderAHundredthApart) {
    BaseBlock* red = put(3, 0, 6);
    board->setGameState(GAME_STATE_OVER_ANIMATION);
    EXPECT_EQ(events, Events{"sounds/effect_fail.mp3"});
    const std::vector<Cell> order = Grid::gameOverFillOrder();
    ASSERT_EQ(recorder->fills.size(), order.size());
    float delay = 0;
    for (size_t n = 0; n < order.size(); ++n) {
        const RecordingEvents::Fill& fill = recorder->fills[n];
        EXPECT_EQ(fill.block, board->getBlockAt(order[n].x, order[n].y)) << n;
        // Fillers are the blocks added for cells that were empty, so the one block placed
        // beforehand is the exception.
        EXPECT_EQ(fill.isFiller, fill.block != red) << n;
        EXPECT_FLOAT_EQ(fill.delay, delay) << n;
        // Fillers exist from the start but are hidden, while the block that was already there
        // stays visible.
        EXPECT_EQ(fill.block->isVisible(), !fill.isFiller) << n;
        delay += 0.01f;
    }
    expectMirrored();
}

TEST_F(GameBoardEventsTest, TheBoardsOwnEffectsKeepTheGridInStepWithTheFill) {
    // Null brings the board's own effects back, and with them the sounds in the harness.
    board->setEvents(nullptr);
    put(3, 0, 6);
    put(4, 5, 6);
    board->setGameState(GAME_STATE_OVER_ANIMATION);
    EXPECT_EQ(harness->takeSounds(), std::vector<std::string>{"sounds/effect_fail.mp3"});
    // At 0.01 s a cell, 2.29 s means 229 cells come first. Until its turn the grid must still show
    // the old colour.
    EXPECT_EQ(board->getGrid().colorAt(4, 5), 6);  // the last cell: reached after 2.29 s
    harness->advance(2.4f);
    EXPECT_EQ(board->getGrid().colorAt(4, 5), Grid::FILL_COLOR);
    expectMirrored();
    for (const Grid::Block& block : board->getGrid().blocksInArrivalOrder()) {
        EXPECT_EQ(block.colorIndex, Grid::FILL_COLOR);
    }
}

TEST_F(GameBoardEventsTest, ClearingClosingAndRevivingKeepTheMirror) {
    RHAdManager::getInstance()->setRewardAdReady(true);
    for (int y = 0; y <= 3; ++y) {
        putRow(y, y % 2 == 0 ? "#.#.#.#.#." : ".#.#.#.#.#");
    }
    putRow(4, "#########.");
    for (int y = 5; y <= 21; ++y) {
        putRow(y, "#.........");
    }
    // In column 9 the topmost block below is at row 3, so the dot lands in the one gap of row 4.
    makeCurrent(DotGroup::create(), 9, 22);
    board->moveCurrentBlockDown();  // completes row 4; the rows above close down
    expectMirrored();
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(rowText(4), "#.........");
    EXPECT_EQ(rowText(21), "..........");

    // Changes single cells by hand: one block goes to the row just left empty, another is removed.
    // Rows 0 and 1 keep other blocks, so no row closes afterwards.
    board->moveBlockToGrid(board->getBlockAt(1, 1), 0, 21);
    board->removeABlock(board->getBlockAt(0, 0));
    board->updateBlocksInBoard();
    expectMirrored();

    // A block on the spawn row stops play once the next landing is done. The dot itself falls to
    // row 4, on the block at (5, 3).
    put(0, 22);
    makeCurrent(DotGroup::create(), 5, 22);
    board->moveCurrentBlockDown();
    ASSERT_EQ(board->getGameState(), GAME_STATE_WAIT_REVIVE);
    board->reviveGame();
    expectMirrored();
    // Column 0 was filled from row 4 to row 22, so row 15 can only be empty because the revive
    // cleared it.
    EXPECT_TRUE(board->getGrid().isRowEmpty(15));

    board->resetGameBoard();
    expectMirrored();
    EXPECT_TRUE(board->getGrid().empty());
}

}  // namespace
