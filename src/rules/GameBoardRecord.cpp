#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "rules/GameBoard.h"
#include "rules/GameRecord.h"
#include "rules/LevelData.h"
#include "save/GameData.h"

void GameBoard::saveIncompleteGame() {
    GameData* gameData = GameData::getInstance();
    if (grid.empty()) {
        gameData->setInCompleteGame("");
        return;
    }
    LevelData* levelData = LevelData::getInstance();
    gameData->recordHighScore(levelData->getScore());
    std::string text = GameRecord::formatHeader(levelData->getScore(), levelData->getDifficulty(),
                                                levelData->getRemoveRowCount());
    for (const Grid::Block& block : grid.blocksInArrivalOrder()) {
        text += GameRecord::formatEntry(block.cell.x, block.cell.y, block.colorIndex);
    }
    engine::logDebug("IncompleteGame: %s", text.c_str());
    gameData->setInCompleteGame(text);
}

void GameBoard::loadIncompleteGame() {
    const std::string text = GameData::getInstance()->getInCompleteGame();
    if (text.empty()) {
        return;
    }
    LevelData* levelData = LevelData::getInstance();
    // The reset comes before parsing, so a record that cannot be read leaves fresh level data and
    // adds no blocks.
    levelData->resetData();
    GameRecord record;
    if (!GameRecord::parse(text, record)) {
        return;
    }
    levelData->setScore(record.score);
    levelData->setDifficulty(record.difficulty);
    // A negative count would make the next clear's fall interval grow without bound.
    levelData->setRemoveRowCount(std::max(0, record.removeRowCount));
    for (const GameRecordEntry& entry : record.entries) {
        if (BaseBlock* block = BaseBlock::create()) {
            block->setColorIndex(entry.colorIndex);
            // If two entries name the same cell, the later one displaces the earlier.
            placeBlock(block, Cell{entry.x, entry.y});
        }
    }
}
