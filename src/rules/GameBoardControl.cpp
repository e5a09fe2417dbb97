/*
 * Carries out the player's moves, turns and drops on the current piece. The grid answers where the
 * piece's shape fits, and the piece and its shadow then follow that answer. A drop moves the piece
 * to its landing cell and ends in addCurrentBlocksToBoard, which stores the blocks, clears rows
 * and either decides the game's end or readies the next piece. A piece with a skill goes to
 * releaseSkill instead and stays the current piece there.
 */
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "rules/GameBoard.h"
#include "rules/LevelData.h"

namespace {

engine::Vec2 asPoint(int x, int y) {
    return engine::Vec2(static_cast<float>(x), static_cast<float>(y));
}

}  // namespace

bool GameBoard::isCanHoldBlock(BaseBlockGroup* group, int x, int y) const {
    return group && grid.canHold(shapeOf(*group), x, y);
}

// Without a piece this answers true, while isCanHoldBlock answers false, so callers get no "at
// rest" for a null group.
bool GameBoard::isWillDrop(BaseBlockGroup* group, int x, int y) const {
    return !group || grid.willDrop(shapeOf(*group), x, y);
}

engine::Vec2 GameBoard::getDropPosition(BaseBlockGroup* group, bool isPassThrough) const {
    if (!group) {
        return asPoint(-1, -1);
    }
    const Cell cell = grid.dropCell(shapeOf(*group), group->getXNum(), group->getYNum(), isPassThrough);
    return asPoint(cell.x, cell.y);
}

engine::Vec2 GameBoard::getXRange(int w, int x, int y) const {
    const ColumnRun run = grid.freeRun(w, x, y);
    return asPoint(run.lo, run.hi);
}

bool GameBoard::isCanTransform(BaseBlockGroup* group) const {
    return group && group->getIsCanTransform() &&
           grid.hasRoomToTurn(shapeOf(*group), group->getXNum(), group->getYNum());
}

void GameBoard::moveCurrentBlockSideways(int step) {
    if (gameState != GAME_STATE_PLAYING || !currentGroup) {
        return;
    }
    // The sound comes before the check, so a press against a wall or a block is heard although
    // nothing moves.
    events->onSound(BoardSound::Move);
    const int x = currentGroup->getXNum() + step;
    const int y = currentGroup->getYNum();
    if (grid.canMoveTo(shapeOf(*currentGroup), x, y)) {
        moveCurrentBlockToGrid(x, y);
        updateShadow();
    }
}

void GameBoard::moveCurrentBlockToLeft() {
    moveCurrentBlockSideways(-1);
}

void GameBoard::moveCurrentBlockToRight() {
    moveCurrentBlockSideways(1);
}

void GameBoard::transformCurrentBlock() {
    if (gameState != GAME_STATE_PLAYING || !currentGroup) {
        return;
    }
    events->onSound(BoardSound::Move);
    BaseBlockGroup* group = currentGroup.get();
    if (!isCanTransform(group)) {
        return;
    }
    const int x = group->getXNum();
    const int y = group->getYNum();
    group->transform();
    // The grid is asked with the shape as it is after the turn. The column it gives may differ
    // from x, while the row stays y.
    const int column = grid.turnColumn(shapeOf(*group), x, y);
    if (column < 0) {
        // No column takes the turned piece: three more quarter turns give the turn back.
        for (int turn = 0; turn < 3; ++turn) {
            group->transform();
        }
        return;
    }
    moveCurrentBlockToGrid(column, y);
    updateShadow();
}

void GameBoard::moveCurrentBlockDown() {
    if (gameState != GAME_STATE_PLAYING || !currentGroup) {
        return;
    }
    events->onSound(BoardSound::Down);
    if (currentGroup->getSkillType() != SKILL_TYPE_NONE) {
        releaseSkill();
        return;
    }
    // The board dips by 10 and returns within 0.04 seconds; the two moves cancel out, so the board
    // ends where it began.
    runAction(engine::Sequence::create(engine::MoveBy::create(0.02f, engine::Vec2(0, -10)),
                                       engine::MoveBy::create(0.02f, engine::Vec2(0, 10))));
    const Cell cell = grid.dropCell(shapeOf(*currentGroup), currentGroup->getXNum(), currentGroup->getYNum(),
                                    currentGroup->getIsCanPassThrough());
    // A piece on a valid cell always has a landing cell; without one it lands where it is.
    if (cell.x >= 0) {
        moveCurrentBlockToGrid(cell.x, cell.y);
    }
    addCurrentBlocksToBoard();
}

// Press and release both restart the hold time and end a speed-up, so time held before never
// counts towards the next press.
void GameBoard::setIsPress(bool pressed) {
    pressTime = 0;
    isPress = pressed;
    isSpeedUp = false;
}

void GameBoard::updateShadow() {
    removeChildByTag(SHADOW_TAG);
    if (!currentGroup) {
        return;
    }
    const Cell cell = grid.dropCell(shapeOf(*currentGroup), currentGroup->getXNum(), currentGroup->getYNum(),
                                    currentGroup->getIsCanPassThrough());
    if (cell.x < 0 || cell.y < 0) {
        // No landing cell (a piece restored where it cannot rest): no shadow beside the well.
        return;
    }
    // Colour and opacity are changed on a copy, which leaves the falling piece as it is. The
    // previous shadow was removed at the top, so the board does not gather several.
    BaseBlockGroup* shadow = currentGroup->copyGroup();
    if (!shadow) {
        return;
    }
    shadow->setXNum(cell.x);
    shadow->setYNum(cell.y);
    shadow->setPosition(getBlockPosition(cell.x, cell.y));
    shadow->setColorIndex(0);
    shadow->setBlockOpacity(120);
    addChild(shadow, 0, SHADOW_TAG);
}

void GameBoard::addCurrentBlocksToBoard() {
    if (!currentGroup) {
        return;
    }
    // This second reference keeps the piece alive until the method returns, even after removeChild
    // and the reset of currentGroup.
    engine::RefPtr<BaseBlockGroup> group = currentGroup;
    const int x = group->getXNum();
    const int y = group->getYNum();
    if (group->getIsCanAddToBoard()) {
        for (const auto& block : group->getBlockList()) {
            BaseBlock* copy = block->copySelf();
            if (!copy) {
                continue;
            }
            // Block positions are offsets from the piece's cell: for a piece at (4, 10), a block
            // at offset (1, 2) is stored at (5, 12).
            placeBlock(copy, Cell{x + block->getXNum(), y + block->getYNum()});
            copy->showSpark();
        }
        LevelData::getInstance()->addABlockGroup();
    }
    removeChild(group.get());
    currentGroup.reset();
    removeChildByTag(SHADOW_TAG);
    isPress = false;
    pressTime = 0;
    isSpeedUp = false;
    moveTime = 0;
    // Rows are cleared and gaps closed before the game-over test, so a piece that reaches too high
    // can still be saved by the rows it completes.
    cleanUpFullRows();
    updateBlocksInBoard();
    updateShadow();
    if (isGameOver()) {
        decideGameOver();
    } else {
        readyNextBlockGroup();
    }
}

void GameBoard::releaseSkill() {
    if (!currentGroup) {
        return;
    }
    BaseBlockGroup* group = currentGroup.get();
    const int x = group->getXNum();
    const int y = group->getYNum();
    // The skills aim at the ordinary landing row, searched down from the piece.
    const int row = grid.dropCell(shapeOf(*group), x, y, false).y;
    // The landing cell is filled only when it lies below the piece. With no landing cell the row
    // is -1, and neither skill does anything.
    if (group->getSkillType() == SKILL_TYPE_ADD_BLOCK && row >= 0 && row < y) {
        if (BaseBlock* block = BaseBlock::create()) {
            block->setColorIndex(group->getColorIndex());
            placeBlock(block, Cell{x, row});
        }
    } else if (group->getSkillType() == SKILL_TYPE_REMOVE_BLOCK && row >= 1) {
        // The target is the cell just under the landing row: landing on row 5 removes the block in
        // row 4. On row 0 there is nothing beneath, hence the test for at least 1.
        removeBlockAt(x, row - 1, false);
    }
    cleanUpFullRows();
    updateBlocksInBoard();
    updateShadow();
}
