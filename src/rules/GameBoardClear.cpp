/*
 * Empties full rows and closes the gaps, with the grid naming the rows and the moves while this
 * code carries them out on the blocks, so updateBlocksInBoard has to follow cleanUpFullRows.
 */
#include "rules/GameBoard.h"
#include "rules/LevelData.h"

bool GameBoard::isRowFull(int row) const {
    return grid.isRowFull(row);
}

bool GameBoard::isRowEmpty(int row) const {
    return grid.isRowEmpty(row);
}

int GameBoard::findTopNoEmptyRow(int row) const {
    return grid.findTopNoEmptyRow(row);
}

void GameBoard::moveRow(int from, int to) {
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        if (BaseBlock* block = getBlockAt(column, from)) {
            moveBlockToGrid(block, column, to);
        }
    }
}

void GameBoard::cleanUpFullRows() {
    // The list is taken before any block goes, because a row stops being full as soon as its first
    // block is removed.
    const std::vector<int> rows = grid.fullRows();
    for (int row : rows) {
        for (int column = 0; column < COLUMN_COUNT; ++column) {
            removeBlockAt(column, row, true);
        }
        events->onRowCleared(row);
    }
    if (rows.empty()) {
        return;
    }
    const int cleared = static_cast<int>(rows.size());
    events->onSound(BoardSound::Clear);
    LevelData::getInstance()->cleanUpRows(cleared);
    events->onPraise(cleared);
}

void GameBoard::updateBlocksInBoard() {
    for (const RowMove& move : grid.gapClosingMoves()) {
        moveRow(move.from, move.to);
    }
}
