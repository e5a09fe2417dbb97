/*
 * Checks how the board clears full rows, with rows written as text and read back the same way. A
 * clear takes two steps: cleanUpFullRows removes the blocks, starts the effects and books score
 * and row count, then updateBlocksInBoard lowers what is left above the gaps. Some tests run both
 * at once, others stop in between to look at the gaps. The harness collects the sounds and steps
 * time forward, so the delayed praise can be pinned to a moment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesFixture.h"
#include "engine/nodes/ParticleSystem.h"
#include "toolkit/RowClearEffect.h"

namespace {

using Sounds = std::vector<std::string>;

const std::string FULL = "##########";
const std::string CLEAR = "sounds/effect_clear.mp3";

class GameBoardClearTest : public BoardFixture {
protected:
    // The order matters: the first call leaves the cleared rows as gaps, and the second closes
    // them.
    void clearAndClose() {
        board->cleanUpFullRows();
        board->updateBlocksInBoard();
    }
};

TEST_F(GameBoardClearTest, NoFullRowMeansNoSoundNoScoreNoPraise) {
    putRow(0, "#########.");
    putRow(1, ".#########");
    clearAndClose();
    // One second is well past the half-second delay of the praise, so a late sound would be caught
    // as well.
    harness->advance(1.0f);
    EXPECT_TRUE(harness->takeSounds().empty());
    EXPECT_EQ(LevelData::getInstance()->getScore(), 0);
    EXPECT_EQ(LevelData::getInstance()->getRemoveRowCount(), 0);
    EXPECT_EQ(board->getBlockMap().size(), 18u);
}

TEST_F(GameBoardClearTest, FullRowsGoWithEffectsAndTheRowsAboveCloseTheGap) {
    for (int y = 0; y <= 2; ++y) {
        putRow(y, "#.........");
    }
    putRow(3, FULL);
    putRow(4, "##.##.....");
    putRow(5, FULL);
    putRow(6, ".........#");
    putRow(8, "#.........");
    board->cleanUpFullRows();
    EXPECT_EQ(childrenAt<RowClearEffect>(4), 2);
    // One particle system per broken block: two rows of ten.
    EXPECT_EQ(childrenAt<engine::ParticleSystem>(4), 20);
    EXPECT_EQ(rowText(3), "..........");
    EXPECT_EQ(rowText(5), "..........");
    EXPECT_EQ(LevelData::getInstance()->getScore(), 100);
    EXPECT_EQ(LevelData::getInstance()->getRemoveRowCount(), 2);

    board->updateBlocksInBoard();
    // Rows 3 and 5 have just been emptied and row 7 never held a block, so row 4 drops by one to
    // 3, row 6 by two to 4 and row 8 by three to 5.
    EXPECT_EQ(rowText(2), "#.........");
    EXPECT_EQ(rowText(3), "##.##.....");
    EXPECT_EQ(rowText(4), ".........#");
    EXPECT_EQ(rowText(5), "#.........");
    EXPECT_EQ(rowText(6), "..........");
    // The block's own row number and its node position must follow the move, not just its place in
    // the map.
    BaseBlock* moved = board->getBlockAt(0, 5);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->getYNum(), 5);
    EXPECT_EQ(moved->getPosition(), board->getBlockPosition(0, 5));

    // The light sits on the middle of its row and is gone after its 0.3 s.
    float lowest = 1e9f;
    for (engine::Node* child : board->getChildren()) {
        if (dynamic_cast<RowClearEffect*>(child)) {
            lowest = std::min(lowest, child->getPosition().y);
            EXPECT_EQ(child->getPosition().x,
                      static_cast<float>(static_cast<int>(board->getContentSize().width) / 2 + 46));
        }
    }
    // The lower light belongs to cleared row 3, at 42 * 3 + 107 = 233, and stays there although
    // the blocks have already closed up.
    EXPECT_EQ(lowest, 42.0f * 3 + 107);
    harness->advance(0.4f);
    EXPECT_EQ(childrenAt<RowClearEffect>(4), 0);
}

TEST_F(GameBoardClearTest, PraiseFollowsHalfASecondLaterByTheNumberOfRows) {
    const struct {
        int rows;
        const char* praise;
        int points;
    } cases[] = {{1, "sounds/effect_good.mp3", 40},
                 {2, "sounds/effect_great.mp3", 100},
                 {3, "sounds/effect_excellent.wav", 200},
                 {4, "sounds/effect_amazing.mp3", 300},
                 {6, "sounds/effect_amazing.mp3", 300}};
    for (const auto& c : cases) {
        // The reset also takes the score back to zero, which is why each case can compare with its
        // own points alone.
        board->resetGameBoard();
        for (int row = 0; row < c.rows; ++row) {
            putRow(row * 2, FULL);  // spread out: every full row is found, not only adjacent ones
        }
        board->cleanUpFullRows();
        EXPECT_EQ(harness->takeSounds(), Sounds{CLEAR}) << c.rows;
        EXPECT_EQ(LevelData::getInstance()->getScore(), c.points) << c.rows;
        // The two steps bracket the delay: silence at 0.45 s, praise by 0.55 s.
        harness->advance(0.45f);
        EXPECT_TRUE(harness->takeSounds().empty()) << c.rows;
        harness->advance(0.1f);
        EXPECT_EQ(harness->takeSounds(), Sounds{c.praise}) << c.rows;
        EXPECT_TRUE(board->getBlockMap().empty());
    }
}

TEST_F(GameBoardClearTest, RowsAboveTheTopAreNeitherClearedNorMoved) {
    putRow(0, FULL);
    putRow(20, "#.........");
    putRow(23, FULL);
    putRow(24, ".#........");
    clearAndClose();
    // Every empty row under row 20 is closed: its content comes down to the floor.
    EXPECT_EQ(rowText(0), "#.........");
    EXPECT_EQ(rowText(20), "..........");
    EXPECT_EQ(rowText(23), FULL);
    EXPECT_EQ(rowText(24), ".#........");
    // 40 is the price of a single row, so full row 23 was not counted.
    EXPECT_EQ(LevelData::getInstance()->getScore(), 40);
}

TEST_F(GameBoardClearTest, RowQueries) {
    putRow(2, FULL);
    putRow(5, "....#.....");
    putRow(22, "#.........");
    // topNoEmpty is the first row holding a block, searched upwards from the given row itself, or
    // -1 when there is none. Row 3 gives 5, row 22 gives 22. Row -1 counts as empty and its search
    // still finds row 2.
    const struct {
        int row;
        bool full;
        bool empty;
        int topNoEmpty;
    } cases[] = {{0, false, true, 2},    {2, true, false, 2},   {3, false, true, 5}, {6, false, true, 22},
                 {22, false, false, 22}, {23, false, true, -1}, {-1, false, true, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(board->isRowFull(c.row), c.full) << c.row;
        EXPECT_EQ(board->isRowEmpty(c.row), c.empty) << c.row;
        EXPECT_EQ(board->findTopNoEmptyRow(c.row), c.topNoEmpty) << c.row;
    }
    board->moveRow(5, 9);
    EXPECT_EQ(rowText(9), "....#.....");
    EXPECT_TRUE(board->isRowEmpty(5));
}

}  // namespace
