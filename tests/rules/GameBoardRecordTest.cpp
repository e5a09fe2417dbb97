/*
 * Checks how an unfinished game is written to a text record and read back. A record holds score,
 * level and cleared rows separated by '=', followed by column-row-colour entries ending in '#'.
 * GameData keeps the text, creating a board loads it into the map and into LevelData, and pausing
 * writes it again. Damaged text is covered as well: bad entries are dropped one by one, and a
 * record with no usable blocks brings in no numbers either.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "RulesFixture.h"
#include "rules/BlockGroups.h"

namespace {

using Blocks = std::vector<std::tuple<int, int, int>>;  // column, row, colour

class GameBoardRecordTest : public BoardFixture {
protected:
    // The record has to be in GameData before the board is created, because that is when it is
    // loaded.
    void restore(const std::string& record) {
        GameData::getInstance()->setInCompleteGame(record);
        createBoard();
    }

    // Besides collecting the cells, this checks that the map key, parent and position agree with
    // the block's own column and row. The result keeps the order of the map, so expected lists
    // must follow it.
    Blocks blocks() const {
        Blocks result;
        for (const auto& entry : board->getBlockMap()) {
            const BaseBlock* block = entry.second.get();
            EXPECT_EQ(entry.first, block->getXNum() + 10 * block->getYNum());
            EXPECT_EQ(block->getParent(), board);
            EXPECT_EQ(block->getPosition(), board->getBlockPosition(block->getXNum(), block->getYNum()));
            result.emplace_back(block->getXNum(), block->getYNum(), block->getColorIndex());
        }
        return result;
    }
};

TEST_F(GameBoardRecordTest, ARestoredBoardWritesBackTheSameRecord) {
    const std::string records[] = {
        "250=1=3=0-0-1#1-0-6#", "1234=12=115=3-0-2#9-0-7#0-1-0#5-13-4#2-23-5#",
        "40=2=11=7-3-3#0-0-5#2-23-1#1-0-2#",  // any order of entries
    };
    // The text must come back unchanged, so entries are written in the order they were read, not
    // by key: the third record has key 33 before key 0.
    for (const std::string& record : records) {
        restore(record);
        EXPECT_EQ(board->getGameState(), GAME_STATE_NONE);
        EXPECT_EQ(board->getCurrentGroup(), nullptr);
        harness->takeLog();
        board->pauseGame();
        EXPECT_EQ(GameData::getInstance()->getInCompleteGame(), record);
        const std::vector<std::string> log = harness->takeLog();
        EXPECT_NE(std::find(log.begin(), log.end(), "IncompleteGame: " + record), log.end()) << record;
    }
    // The high score keeps the largest of the three saved scores and is not lowered by the 40
    // saved last.
    EXPECT_EQ(GameData::getInstance()->getHighScore(), 1234);
}

TEST_F(GameBoardRecordTest, RestoresLevelDataAndBlocks) {
    // Values left from an earlier game, including the revived mark, must give way to the record.
    LevelData::getInstance()->setScore(999);
    LevelData::getInstance()->reviveGame();
    restore("250=12=3=0-0-1#1-0-6#");
    LevelData* data = LevelData::getInstance();
    EXPECT_EQ(data->getScore(), 250);
    EXPECT_EQ(data->getDifficulty(), 12);
    EXPECT_EQ(data->getRemoveRowCount(), 3);
    EXPECT_FALSE(data->getIsRevived());
    EXPECT_EQ(blocks(), (Blocks{{0, 0, 1}, {1, 0, 6}}));

    // Difficulty 12 still falls at 1.0 s per row until the first clear.
    board->startGame();
    BaseBlockGroup* piece = board->getCurrentGroup();
    ticks(19);
    EXPECT_EQ(piece->getYNum(), 22);
    ticks(1);
    EXPECT_EQ(piece->getYNum(), 21);
}

TEST_F(GameBoardRecordTest, DamagedRecordsNeverCorruptTheBoard) {
    const struct {
        const char* record;
        int score;
        int removedRows;
        Blocks blocks;
    } cases[] = {
        {"250=1=3=", 0, 0, {}},
        {"garbage", 0, 0, {}},
        {"250=1=3=0-0-1##1-0-6", 250, 3, {{0, 0, 1}, {1, 0, 6}}},
        {"7=1=2=5-3#5-3-1-2#2-2-2#", 7, 2, {{2, 2, 2}}},
        {"1=1=1=10-0-1#9-0-9#0-41-1#4294967296-0-1#3-2-7#0-40-3#", 1, 1, {{3, 2, 7}, {0, 40, 3}}},
        {"1=1=-50=0-0-1#0-0-4#", 1, 0, {{0, 0, 4}}},  // the later entry replaces the earlier one
        {"99999999999999=1=99999999999=1-1-1#", 2147483647, 2147483647, {{1, 1, 1}}},
    };
    // The rejected entries have a missing or an extra number, column 10, colour 9, row 41, or
    // 4294967296, which is 2^32 and would wrap to column 0 in 32 bits. Row 40 and colour 7 are
    // still accepted. An empty entry is skipped and a missing last '#' is tolerated. A negative
    // row count becomes 0, and numbers too large for an int stop at 2147483647.
    for (const auto& c : cases) {
        restore(c.record);
        EXPECT_EQ(LevelData::getInstance()->getScore(), c.score) << c.record;
        EXPECT_EQ(LevelData::getInstance()->getRemoveRowCount(), c.removedRows) << c.record;
        EXPECT_EQ(blocks(), c.blocks) << c.record;
        EXPECT_EQ(childrenAt<BaseBlock>(0), static_cast<int>(c.blocks.size())) << c.record;
        // The restored board plays on: a full row clears and the numbers stay sane.
        putRow(5, "##########");
        board->cleanUpFullRows();
        // The lower bound leaves room for the 40 points of the cleared row, so a score already at
        // the int limit must stay near it instead of wrapping to a negative number.
        EXPECT_GE(LevelData::getInstance()->getScore(), std::min(c.score, 2147483647 - 40)) << c.record;
        EXPECT_GT(LevelData::getInstance()->getMoveARowTime(), 0.0f) << c.record;
        EXPECT_LE(LevelData::getInstance()->getMoveARowTime(), 1.0f) << c.record;
    }
}

TEST_F(GameBoardRecordTest, AnEmptyBoardStoresNoGame) {
    restore("5=1=0=10-0-1#");  // nothing on the board survives the loader
    EXPECT_TRUE(board->getBlockMap().empty());
    board->pauseGame();
    EXPECT_EQ(board->getGameState(), GAME_STATE_PAUSE);
    EXPECT_FALSE(GameData::getInstance()->isExistIncompleteGame());
    LevelData::getInstance()->setScore(77);
    createBoard();
    EXPECT_EQ(LevelData::getInstance()->getScore(), 77);  // nothing was loaded, nothing reset
}

TEST_F(GameBoardRecordTest, SavingRaisesTheHighScoreOnlyWhenBeaten) {
    // An empty board stores no game, so one block is needed for the pause to save anything.
    put(0, 0, 1);
    const struct {
        int score;
        int best;
    } steps[] = {{300, 300}, {200, 300}, {301, 301}};
    for (const auto& step : steps) {
        LevelData::getInstance()->setScore(step.score);
        // From the second step on the board is already paused, and the call must still save: 301
        // could not become the best score otherwise.
        board->pauseGame();
        EXPECT_EQ(GameData::getInstance()->getHighScore(), step.best);
    }
}

}  // namespace
