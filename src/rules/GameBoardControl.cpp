#include <algorithm>

#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "rules/GameBoard.h"
#include "rules/LevelData.h"
#include "toolkit/RHSoundEngine.h"

namespace {

void playEffect(const char* file) {
    RHSoundEngine::getInstance()->playEffect(file);
}

}  // namespace

bool GameBoard::isCanHoldBlock(BaseBlockGroup* group, int x, int y) const {
    if (!group) {
        return false;
    }
    for (const auto& block : group->getBlockList()) {
        if (isOccupied(x + block->getXNum(), y + block->getYNum())) {
            return false;
        }
    }
    return true;
}

bool GameBoard::isWillDrop(BaseBlockGroup* group, int x, int y) const {
    if (!group) {
        return true;
    }
    if (y == 0) {
        return false;
    }
    for (const auto& block : group->getBlockList()) {
        if (isOccupied(x + block->getXNum(), y + block->getYNum() - 1)) {
            return false;
        }
    }
    return true;
}

engine::Vec2 GameBoard::getDropPosition(BaseBlockGroup* group, bool isPassThrough) const {
    const engine::Vec2 none(-1, -1);
    if (!group) {
        return none;
    }
    const int x = group->getXNum();
    const int y = group->getYNum();
    auto rests = [&](int row) { return isCanHoldBlock(group, x, row) && !isWillDrop(group, x, row); };
    if (isPassThrough) {
        for (int row = 0; row <= y; ++row) {
            if (rests(row)) {
                return engine::Vec2(static_cast<float>(x), static_cast<float>(row));
            }
        }
    } else {
        for (int row = y; row >= 0; --row) {
            if (rests(row)) {
                return engine::Vec2(static_cast<float>(x), static_cast<float>(row));
            }
        }
    }
    return none;
}

engine::Vec2 GameBoard::getXRange(int w, int x, int y) const {
    auto blocked = [&](int column) {
        for (int row = y; row < y + w; ++row) {
            if (isOccupied(column, row)) {
                return true;
            }
        }
        return false;
    };
    int lo = x;
    int hi = x;
    if (!blocked(x)) {
        while (lo > 0 && !blocked(lo - 1)) {
            --lo;
        }
        while (hi < COLUMN_COUNT - 1 && !blocked(hi + 1)) {
            ++hi;
        }
    }
    return engine::Vec2(static_cast<float>(lo), static_cast<float>(hi));
}

bool GameBoard::isCanTransform(BaseBlockGroup* group) const {
    if (!group || !group->getIsCanTransform()) {
        return false;
    }
    const engine::Vec2 range = getXRange(group->getXBlockCount(), group->getXNum(), group->getYNum());
    return static_cast<int>(range.y) - static_cast<int>(range.x) >= group->getYBlockCount();
}

void GameBoard::moveCurrentBlockSideways(int step) {
    if (gameState != GAME_STATE_PLAYING || !currentGroup) {
        return;
    }
    playEffect("sounds/effect_move.wav");
    const int x = currentGroup->getXNum() + step;
    const int y = currentGroup->getYNum();
    if (isCanMoveToGrid(currentGroup.get(), x, y)) {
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
    playEffect("sounds/effect_move.wav");
    BaseBlockGroup* group = currentGroup.get();
    if (!isCanTransform(group)) {
        return;
    }
    const int x = group->getXNum();
    const int y = group->getYNum();
    const int w = group->getXBlockCount();
    const int h = group->getYBlockCount();
    group->transform();
    auto fits = [&](int column) { return isCanMoveToGrid(group, column, y); };
    const int candidate = x + (w - h) / 2;
    const int a = std::min(x, x + w - h);
    const int b = std::max(x, x + w - h);
    int chosen = -1;
    if (fits(candidate)) {
        chosen = candidate;
    }
    for (int column = candidate + 1; chosen < 0 && column <= b; ++column) {
        if (fits(column)) {
            chosen = column;
        }
    }
    for (int column = candidate - 1; chosen < 0 && column >= a; --column) {
        if (fits(column)) {
            chosen = column;
        }
    }
    if (chosen < 0) {
        // No column takes the turned piece: three more quarter turns give the turn back.
        for (int turn = 0; turn < 3; ++turn) {
            group->transform();
        }
        return;
    }
    moveCurrentBlockToGrid(chosen, y);
    updateShadow();
}

void GameBoard::moveCurrentBlockDown() {
    if (gameState != GAME_STATE_PLAYING || !currentGroup) {
        return;
    }
    playEffect("sounds/effect_down.mp3");
    if (currentGroup->getSkillType() != SKILL_TYPE_NONE) {
        releaseSkill();
        return;
    }
    runAction(engine::Sequence::create(engine::MoveBy::create(0.02f, engine::Vec2(0, -10)),
                                       engine::MoveBy::create(0.02f, engine::Vec2(0, 10))));
    const engine::Vec2 cell = getDropPosition(currentGroup.get(), currentGroup->getIsCanPassThrough());
    // A piece on a valid cell always has a landing cell; without one it lands where it is.
    if (cell.x >= 0) {
        moveCurrentBlockToGrid(static_cast<int>(cell.x), static_cast<int>(cell.y));
    }
    addCurrentBlocksToBoard();
}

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
    const engine::Vec2 cell = getDropPosition(currentGroup.get(), currentGroup->getIsCanPassThrough());
    if (cell.x < 0 || cell.y < 0) {
        // No landing cell (a piece restored where it cannot rest): no shadow beside the well.
        return;
    }
    BaseBlockGroup* shadow = currentGroup->copyGroup();
    if (!shadow) {
        return;
    }
    const int x = static_cast<int>(cell.x);
    const int y = static_cast<int>(cell.y);
    shadow->setXNum(x);
    shadow->setYNum(y);
    shadow->setPosition(getBlockPosition(x, y));
    shadow->setColorIndex(0);
    shadow->setBlockOpacity(120);
    addChild(shadow, 0, SHADOW_TAG);
}

void GameBoard::addCurrentBlocksToBoard() {
    if (!currentGroup) {
        return;
    }
    engine::RefPtr<BaseBlockGroup> group = currentGroup;
    const int x = group->getXNum();
    const int y = group->getYNum();
    if (group->getIsCanAddToBoard()) {
        for (const auto& block : group->getBlockList()) {
            BaseBlock* copy = block->copySelf();
            if (!copy) {
                continue;
            }
            copy->setXNum(x + block->getXNum());
            copy->setYNum(y + block->getYNum());
            addABlock(copy);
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
    const int row = static_cast<int>(getDropPosition(group, false).y);
    if (group->getSkillType() == SKILL_TYPE_ADD_BLOCK && row >= 0 && row < y) {
        BaseBlock* block = BaseBlock::create();
        if (block) {
            block->setColorIndex(group->getColorIndex());
            block->setXNum(x);
            block->setYNum(row);
            addABlock(block);
        }
    } else if (group->getSkillType() == SKILL_TYPE_REMOVE_BLOCK && row >= 1) {
        removeBlockAt(x, row - 1, false);
    }
    cleanUpFullRows();
    updateBlocksInBoard();
    updateShadow();
}
