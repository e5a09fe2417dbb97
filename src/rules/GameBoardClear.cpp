#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "rules/GameBoard.h"
#include "rules/LevelData.h"
#include "toolkit/RHSoundEngine.h"
#include "toolkit/RowClearEffect.h"

namespace {

const char* praiseSoundFor(int rows) {
    switch (rows) {
        case 1:
            return "sounds/effect_good.mp3";
        case 2:
            return "sounds/effect_great.mp3";
        case 3:
            return "sounds/effect_excellent.wav";
        default:
            return "sounds/effect_amazing.mp3";
    }
}

}  // namespace

bool GameBoard::isRowFull(int row) const {
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        if (!isOccupied(column, row)) {
            return false;
        }
    }
    return true;
}

bool GameBoard::isRowEmpty(int row) const {
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        if (isOccupied(column, row)) {
            return false;
        }
    }
    return true;
}

int GameBoard::findTopNoEmptyRow(int row) const {
    for (int r = row; r <= TOP_ROW; ++r) {
        if (!isRowEmpty(r)) {
            return r;
        }
    }
    return -1;
}

void GameBoard::moveRow(int from, int to) {
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        if (BaseBlock* block = getBlockAt(column, from)) {
            moveBlockToGrid(block, column, to);
        }
    }
}

void GameBoard::cleanUpFullRows() {
    const int width = static_cast<int>(getContentSize().width);
    int cleared = 0;
    for (int row = 0; row <= TOP_ROW; ++row) {
        if (!isRowFull(row)) {
            continue;
        }
        for (int column = 0; column < COLUMN_COUNT; ++column) {
            removeBlockAt(column, row, true);
        }
        if (RowClearEffect* effect = RowClearEffect::create()) {
            effect->setPosition(static_cast<float>(width / 2) + ORIGIN_X,
                                static_cast<float>(CELL_SIZE * row + 107));
            addChild(effect, 4);
        }
        ++cleared;
    }
    if (cleared == 0) {
        return;
    }
    RHSoundEngine::getInstance()->playEffect("sounds/effect_clear.mp3");
    LevelData::getInstance()->cleanUpRows(cleared);
    const char* praise = praiseSoundFor(cleared);
    runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::CallFunc::create([praise] {
                                           RHSoundEngine::getInstance()->playEffect(praise);
                                       })));
}

void GameBoard::updateBlocksInBoard() {
    for (int row = 0; row <= TOP_ROW; ++row) {
        if (!isRowEmpty(row)) {
            continue;
        }
        for (int above = row + 1; above <= TOP_ROW; ++above) {
            if (!isRowEmpty(above)) {
                moveRow(above, row);
                break;
            }
        }
    }
}
