#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "platform/RHAdManager.h"
#include "rules/GameBoard.h"
#include "rules/LevelData.h"
#include "toolkit/RHSoundEngine.h"

namespace {

constexpr int FILL_COLOR = 1;  // blue
constexpr int REVIVE_CLEARED_ROWS = 8;

}  // namespace

bool GameBoard::isGameOver() const {
    return !isRowEmpty(TOP_ROW);
}

void GameBoard::decideGameOver() {
    const bool canRevive =
        RHAdManager::getInstance()->getIsRewardAdReady() && !LevelData::getInstance()->getIsRevived();
    if (!canRevive) {
        if (gameState != GAME_STATE_OVER_ANIMATION) {
            setStateAndResetTime(GAME_STATE_OVER_ANIMATION);
            runGameOverAction();
        }
    } else if (gameState != GAME_STATE_WAIT_REVIVE) {
        setStateAndResetTime(GAME_STATE_WAIT_REVIVE);
    }
}

std::vector<GameBoard::Cell> GameBoard::gameOverFillOrder() {
    constexpr int rows = TOP_ROW + 1;
    std::vector<bool> visited(COLUMN_COUNT * rows, false);
    std::vector<Cell> order;
    order.reserve(visited.size());
    // Inward spiral: keep going the way the walk goes, turn only when the way is closed.
    const Cell horizontalTries[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const Cell verticalTries[4] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    Cell cell{0, 0};
    bool horizontal = true;
    while (true) {
        visited[cell.x + cell.y * COLUMN_COUNT] = true;
        order.push_back(cell);
        const Cell* tries = horizontal ? horizontalTries : verticalTries;
        bool moved = false;
        for (int i = 0; i < 4 && !moved; ++i) {
            const Cell next{cell.x + tries[i].x, cell.y + tries[i].y};
            if (next.x < 0 || next.x >= COLUMN_COUNT || next.y < 0 || next.y >= rows ||
                visited[next.x + next.y * COLUMN_COUNT]) {
                continue;
            }
            horizontal = tries[i].y == 0;
            cell = next;
            moved = true;
        }
        if (!moved) {
            return order;
        }
    }
}

void GameBoard::runGameOverAction() {
    RHSoundEngine::getInstance()->playEffect("sounds/effect_fail.mp3");
    float delay = 0;
    for (const Cell& cell : gameOverFillOrder()) {
        if (BaseBlock* block = getBlockAt(cell.x, cell.y)) {
            block->runAction(
                engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([block] {
                                             block->setColorIndex(FILL_COLOR);
                                             block->showSpark();
                                         })));
        } else if (BaseBlock* filler = BaseBlock::create()) {
            filler->setColorIndex(FILL_COLOR);
            filler->setXNum(cell.x);
            filler->setYNum(cell.y);
            addABlock(filler);
            filler->setVisible(false);
            filler->runAction(
                engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([filler] {
                                             filler->setVisible(true);
                                             filler->showSpark();
                                         })));
        }
        delay += 0.01f;
    }
}

void GameBoard::reviveGame() {
    for (int row = TOP_ROW; row > TOP_ROW - REVIVE_CLEARED_ROWS; --row) {
        for (int column = 0; column < COLUMN_COUNT; ++column) {
            removeBlockAt(column, row, true);
        }
    }
    if (gameState != GAME_STATE_REVIVE) {
        setStateAndResetTime(GAME_STATE_REVIVE);
    }
    LevelData::getInstance()->reviveGame();
    RHSoundEngine::getInstance()->playEffect("sounds/effect_revive.wav");
}

void GameBoard::resetGameBoard() {
    LevelData::getInstance()->resetData();
    for (auto& entry : blockMap) {
        removeChild(entry.second.get());
    }
    blockMap.clear();
    blockArrival.clear();
    if (currentGroup) {
        removeChild(currentGroup.get());
        currentGroup.reset();
    }
    removeChildByTag(SHADOW_TAG);
}
