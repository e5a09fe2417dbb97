/*
 * Checks the pieces that act on a column instead of simply landing. The plus piece adds a block at
 * its landing cell and the reduce piece takes one away, both staying current and in their row
 * after a drop, while the passing dot falls through occupied cells into a hole. Each drop goes
 * through moveCurrentBlockDown, and the columns or rows are then compared as text. Added and
 * removed blocks still trigger the usual clearing and dropping of rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesFixture.h"
#include "rules/BlockGroups.h"

namespace {

using Sounds = std::vector<std::string>;

const std::string DOWN = "sounds/effect_down.mp3";

class GameBoardSkillTest : public BoardFixture {};

TEST_F(GameBoardSkillTest, AddBlockShootsOneBlockPerDropUntilThePieceRests) {
    BaseBlockGroup* plus = makeCurrent(PlusGroup::create(), 4, 3);
    harness->takeSounds();
    // The text runs from row 0 upwards. Three drops fill rows 0 to 2; the landing row is then row
    // 3, where the piece itself stands, so further drops add nothing but still play the sound.
    const char* columns[] = {"#...", "##..", "###.", "###.", "###."};  // rows 0 to 3 of column 4
    for (const char* expected : columns) {
        board->moveCurrentBlockDown();
        EXPECT_EQ(harness->takeSounds(), Sounds{DOWN});
        std::string column;
        for (int y = 0; y < 4; ++y) {
            column += board->getBlockAt(4, y) ? '#' : '.';
        }
        EXPECT_EQ(column, expected);
        EXPECT_EQ(board->getCurrentGroup(), plus);  // the piece stays where it is
        EXPECT_EQ(plus->getYNum(), 3);
    }
    EXPECT_EQ(board->getBlockAt(4, 0)->getColorIndex(), plus->getColorIndex());
    EXPECT_EQ(board->getBlockAt(4, 0)->getParent(), board);
    EXPECT_EQ(LevelData::getInstance()->getScore(), 0);
    // The shadow follows the rising landing row.
    EXPECT_EQ(dynamic_cast<BaseBlockGroup*>(board->getChildByTag(SHADOW_TAG))->getYNum(), 3);
}

TEST_F(GameBoardSkillTest, AnAddedBlockThatCompletesARowClearsIt) {
    putRow(0, "####.#####");
    putRow(1, "#.........");
    makeCurrent(PlusGroup::create(), 4, 10);
    harness->takeSounds();
    board->moveCurrentBlockDown();
    EXPECT_EQ(harness->takeSounds(), (Sounds{DOWN, "sounds/effect_clear.mp3"}));
    EXPECT_EQ(rowText(0), "#.........");
    EXPECT_EQ(rowText(1), "..........");
    // Only the cleared row counts: a shot block does not earn the 10 points of a landing.
    EXPECT_EQ(LevelData::getInstance()->getScore(), 40);
    harness->advance(0.55f);
    EXPECT_EQ(harness->takeSounds(), Sounds{"sounds/effect_good.mp3"});
}

TEST_F(GameBoardSkillTest, RemoveBlockTakesTheBlockUnderTheLandingCell) {
    putRow(0, "....#....#");
    putRow(1, "....#.....");
    putRow(2, "....#.....");
    BaseBlockGroup* reduce = makeCurrent(ReduceGroup::create(), 4, 12);
    // The highest block goes first, and a drop over an empty column changes nothing. The block in
    // column 9 keeps row 0 from becoming empty.
    const char* columns[] = {"##..", "#...", "....", "...."};
    for (const char* expected : columns) {
        board->moveCurrentBlockDown();
        std::string column;
        for (int y = 0; y < 4; ++y) {
            column += board->getBlockAt(4, y) ? '#' : '.';
        }
        EXPECT_EQ(column, expected);
        EXPECT_EQ(reduce->getYNum(), 12);
    }
    EXPECT_EQ(rowText(0), ".........#");
    EXPECT_EQ(childrenAt<engine::Node>(4), 0);  // no particles for a removed block
}

TEST_F(GameBoardSkillTest, RemovingTheOnlyBlockOfARowLetsTheRowsAboveDrop) {
    putRow(0, "#########.");
    putRow(1, ".........#");
    putRow(2, "..##......");
    putRow(3, "#.........");
    // The landing cell in column 9 is row 2, so the block in (9, 1) is taken. That empties row 1,
    // and rows 2 and 3 move down by one, although no row was full.
    makeCurrent(ReduceGroup::create(), 9, 12);
    board->moveCurrentBlockDown();
    EXPECT_EQ(rowText(0), "#########.");
    EXPECT_EQ(rowText(1), "..##......");
    EXPECT_EQ(rowText(2), "#.........");
    EXPECT_EQ(rowText(3), "..........");
}

TEST_F(GameBoardSkillTest, PassThroughDotComesToRestInTheHole) {
    for (int y = 0; y <= 5; ++y) {
        if (y != 2) {
            put(6, y);
        }
    }
    BaseBlockGroup* dot = makeCurrent(PassDotGroup::create(), 7, 8);
    board->moveCurrentBlockToLeft();
    EXPECT_EQ(dot->getXNum(), 6);
    // The shadow already shows the hole in row 2 as the landing row, not the top of the stack in
    // row 6.
    EXPECT_EQ(dynamic_cast<BaseBlockGroup*>(board->getChildByTag(SHADOW_TAG))->getYNum(), 2);
    // Falling one row per step through the occupied cells.
    LevelData::getInstance()->setRemoveRowCount(979);
    LevelData::getInstance()->cleanUpRows(1);
    const int rows[] = {7, 6, 5, 4, 3, 2};
    for (int row : rows) {
        ticks(1);
        ASSERT_EQ(dot->getYNum(), row);
    }
    // Row 1 is occupied and so is row 0 below it, so the dot cannot pass on and lands in row 2.
    // With the five blocks already in the column that makes six.
    ticks(1);
    EXPECT_NE(board->getCurrentGroup(), dot);
    EXPECT_NE(board->getBlockAt(6, 2), nullptr);
    EXPECT_EQ(board->getBlockMap().size(), 6u);
}

}  // namespace
