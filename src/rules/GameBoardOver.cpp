/*
 * Handles the end of a game, from the overflow test to the fill, the revive and the reset.
 * decideGameOver either waits for a revive, offered when a reward ad is ready and none was used
 * yet, or starts the fill.
 */
#include "rules/GameBoard.h"
#include "rules/LevelData.h"
#include "rules/RewardAdQuestion.h"

bool GameBoard::isGameOver() const {
    return grid.isOverflowing();
}

void GameBoard::decideGameOver() {
    const bool canRevive = isRewardAdReady() && !LevelData::getInstance()->getIsRevived();
    if (!canRevive) {
        // The state test keeps a repeated call from starting the fill and its sound again.
        if (gameState != GAME_STATE_OVER_ANIMATION) {
            setStateAndResetTime(GAME_STATE_OVER_ANIMATION);
            runGameOverAction();
        }
    } else if (gameState != GAME_STATE_WAIT_REVIVE) {
        setStateAndResetTime(GAME_STATE_WAIT_REVIVE);
    }
}

void GameBoard::runGameOverAction() {
    events->onSound(BoardSound::Fail);
    float delay = 0;
    for (const Cell& cell : Grid::gameOverFillOrder()) {
        if (BaseBlock* block = getBlockAt(cell.x, cell.y)) {
            events->onFill(block, delay, false);
        } else if (BaseBlock* filler = BaseBlock::create()) {
            filler->setColorIndex(Grid::FILL_COLOR);
            // Fillers enter the grid at once and only their appearance is delayed; the cell at
            // index 100 shows after about one second.
            placeBlock(filler, cell);
            filler->setVisible(false);
            events->onFill(filler, delay, true);
        }
        delay += 0.01f;
    }
}

void GameBoard::reviveGame() {
    for (int row = TOP_ROW; row > TOP_ROW - Grid::REVIVE_CLEARED_ROWS; --row) {
        for (int column = 0; column < COLUMN_COUNT; ++column) {
            removeBlockAt(column, row, true);
        }
    }
    if (gameState != GAME_STATE_REVIVE) {
        setStateAndResetTime(GAME_STATE_REVIVE);
    }
    LevelData::getInstance()->reviveGame();
    events->onSound(BoardSound::Revive);
}

void GameBoard::resetGameBoard() {
    LevelData::getInstance()->resetData();
    // The nodes leave the board while the map still lists them; map and grid are then emptied
    // together so that they keep matching.
    for (auto& entry : blockMap) {
        removeChild(entry.second.get());
    }
    blockMap.clear();
    grid.clear();
    if (currentGroup) {
        removeChild(currentGroup.get());
        currentGroup.reset();
    }
    removeChildByTag(SHADOW_TAG);
}
