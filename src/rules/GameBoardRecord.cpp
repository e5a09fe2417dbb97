#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "rules/GameBoard.h"
#include "rules/GameRecord.h"
#include "rules/LevelData.h"
#include "save/GameData.h"

void GameBoard::saveIncompleteGame() {
    GameData* gameData = GameData::getInstance();
    if (blockMap.empty()) {
        gameData->setInCompleteGame("");
        return;
    }
    LevelData* levelData = LevelData::getInstance();
    gameData->recordHighScore(levelData->getScore());
    std::string text = GameRecord::formatHeader(levelData->getScore(), levelData->getDifficulty(),
                                                levelData->getRemoveRowCount());
    std::vector<std::pair<uint64_t, const BaseBlock*>> ordered;
    for (const auto& entry : blockMap) {
        ordered.emplace_back(blockArrival[entry.first], entry.second.get());
    }
    std::sort(ordered.begin(), ordered.end());
    for (const auto& entry : ordered) {
        const BaseBlock* block = entry.second;
        text += GameRecord::formatEntry(block->getXNum(), block->getYNum(), block->getColorIndex());
    }
    engine::log("IncompleteGame: %s", text.c_str());
    gameData->setInCompleteGame(text);
}

void GameBoard::loadIncompleteGame() {
    const std::string text = GameData::getInstance()->getInCompleteGame();
    if (text.empty()) {
        return;
    }
    LevelData* levelData = LevelData::getInstance();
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
        BaseBlock* block = BaseBlock::create();
        if (!block) {
            continue;
        }
        block->setXNum(entry.x);
        block->setYNum(entry.y);
        block->setColorIndex(entry.colorIndex);
        addABlock(block);
    }
}
