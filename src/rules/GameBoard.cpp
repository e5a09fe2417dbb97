#include "rules/GameBoard.h"

#include <new>

#include "engine/base/Unowned.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "rules/BlockGroupFactory.h"
#include "rules/LevelData.h"
#include "save/GameData.h"
#include "toolkit/RHSoundEngine.h"

GameBoard* GameBoard::create() {
    return engine::makeUnownedInit(new (std::nothrow) GameBoard());
}

GameBoard::~GameBoard() = default;

bool GameBoard::init() {
    if (!engine::Node::init()) {
        return false;
    }
    // A missing picture leaves the board undecorated; play does not depend on it.
    if (engine::Sprite* background = engine::Sprite::create("imgs/game_board_bg.png")) {
        background->setAnchorPoint(engine::Vec2(0, 0));
        background->setPosition(engine::Vec2(0, 0));
        addChild(background, 0);
        setContentSize(background->getContentSize());
    }
    if (engine::Sprite* foreground = engine::Sprite::create("imgs/game_board_fg.png")) {
        foreground->setAnchorPoint(engine::Vec2(0, 0));
        foreground->setPosition(engine::Vec2(0, 0));
        addChild(foreground, 2);
    }
    if (GameData::getInstance()->isExistIncompleteGame()) {
        loadIncompleteGame();
    }
    return true;
}

engine::Vec2 GameBoard::getBlockPosition(int x, int y) const {
    return engine::Vec2(static_cast<float>(CELL_SIZE * x) + ORIGIN_X,
                        static_cast<float>(CELL_SIZE * y) + ORIGIN_Y);
}

bool GameBoard::isOccupied(int x, int y) const {
    // Keys name cells only inside the ten columns.
    if (x < 0 || x >= COLUMN_COUNT) {
        return false;
    }
    return blockMap.count(getBlockKeyByGrid(x, y)) > 0;
}

BaseBlock* GameBoard::getBlockAt(int x, int y) const {
    if (x < 0 || x >= COLUMN_COUNT) {
        return nullptr;
    }
    auto it = blockMap.find(getBlockKeyByGrid(x, y));
    return it == blockMap.end() ? nullptr : it->second.get();
}

void GameBoard::storeBlock(int key, BaseBlock* block) {
    engine::RefPtr<BaseBlock> keep(block);
    auto it = blockMap.find(key);
    if (it != blockMap.end()) {
        if (it->second.get() != block) {
            removeChild(it->second.get());
        }
        it->second = keep;
    } else {
        blockMap.emplace(key, keep);
    }
    blockArrival[key] = nextArrival++;
}

void GameBoard::eraseBlockKey(BlockMap::iterator it) {
    blockArrival.erase(it->first);
    blockMap.erase(it);
}

void GameBoard::addABlock(BaseBlock* block) {
    if (!block) {
        return;
    }
    const int x = block->getXNum();
    const int y = block->getYNum();
    block->setPosition(getBlockPosition(x, y));
    storeBlock(getBlockKeyByGrid(x, y), block);
    addChild(block, 0);
}

void GameBoard::removeABlock(BaseBlock* block) {
    if (!block) {
        return;
    }
    engine::RefPtr<BaseBlock> keep(block);
    auto it = blockMap.find(getBlockKeyByGrid(block->getXNum(), block->getYNum()));
    if (it != blockMap.end() && it->second.get() == block) {
        eraseBlockKey(it);
    }
    removeChild(block);
}

void GameBoard::removeBlockAt(int x, int y, bool withParticles) {
    auto it = blockMap.find(getBlockKeyByGrid(x, y));
    if (it == blockMap.end()) {
        return;
    }
    engine::RefPtr<BaseBlock> block = it->second;
    if (withParticles) {
        addBreakParticles(block->getPosition());
    }
    eraseBlockKey(it);
    removeChild(block.get());
}

void GameBoard::addBreakParticles(const engine::Vec2& position) {
    engine::ParticleSystemQuad* particles = engine::ParticleSystemQuad::create("particles/block_break.plist");
    if (!particles) {
        return;
    }
    particles->setPosition(position);
    particles->setAutoRemoveOnFinish(true);
    addChild(particles, 4);
}

void GameBoard::moveBlockToGrid(BaseBlock* block, int x, int y) {
    if (!block) {
        return;
    }
    engine::RefPtr<BaseBlock> keep(block);
    const int oldKey = getBlockKeyByGrid(block->getXNum(), block->getYNum());
    block->setXNum(x);
    block->setYNum(y);
    block->setPosition(getBlockPosition(x, y));
    auto it = blockMap.find(oldKey);
    if (it != blockMap.end() && it->second.get() == block) {
        eraseBlockKey(it);
    }
    storeBlock(getBlockKeyByGrid(x, y), block);
}

void GameBoard::moveCurrentBlockToGrid(int x, int y) {
    if (!currentGroup) {
        return;
    }
    currentGroup->setXNum(x);
    currentGroup->setYNum(y);
    currentGroup->setPosition(getBlockPosition(x, y));
}

bool GameBoard::isOverlapWithBoardBlocks(BaseBlockGroup* group, int x, int y) const {
    if (!group) {
        return false;
    }
    if (group->getIsCanPassThrough() && y >= 0) {
        for (int row = 0; row <= y; ++row) {
            if (!isOccupied(x, row)) {
                return false;  // a hole below lets it through
            }
        }
    }
    for (const auto& block : group->getBlockList()) {
        if (isOccupied(x + block->getXNum(), y + block->getYNum())) {
            return true;
        }
    }
    return false;
}

bool GameBoard::isCanMoveToGrid(BaseBlockGroup* group, int x, int y) const {
    return group && x >= 0 && y >= 0 && x + group->getXBlockCount() <= COLUMN_COUNT &&
           !isOverlapWithBoardBlocks(group, x, y);
}

void GameBoard::setStateAndResetTime(GAME_STATE state) {
    gameState = state;
    stateTime = 0;
}

void GameBoard::setGameState(GAME_STATE state) {
    if (state == gameState) {
        return;
    }
    setStateAndResetTime(state);
    if (state == GAME_STATE_OVER_ANIMATION) {
        runGameOverAction();
    } else if (state == GAME_STATE_PLAYING) {
        moveTime = 0;
        if (!currentGroup) {
            readyNextBlockGroup();
        }
    }
}

void GameBoard::resumeGame() {
    if (gameState == GAME_STATE_PLAYING) {
        return;
    }
    if (gameState == GAME_STATE_PAUSE && stateBeforePause == GAME_STATE_OVER_ANIMATION) {
        gameState = GAME_STATE_OVER_ANIMATION;
        stateTime = stateTimeBeforePause;
        return;
    }
    setStateAndResetTime(GAME_STATE_PLAYING);
    moveTime = 0;
    if (!currentGroup) {
        readyNextBlockGroup();
    }
}

void GameBoard::startGame() {
    BlockGroupFactory::getInstance()->resetFactoryCache();
    readyNextBlockGroup();
    resumeGame();
    RHSoundEngine::getInstance()->playEffect("sounds/effect_start_game.mp3");
}

void GameBoard::pauseGame() {
    if (gameState == GAME_STATE_OVER_ANIMATION) {
        // The fill has begun: the game is lost and there is nothing to continue from the menu.
        GameData::getInstance()->cleanIncompleteGame();
    } else {
        saveIncompleteGame();
    }
    if (gameState != GAME_STATE_PAUSE) {
        stateBeforePause = gameState;
        stateTimeBeforePause = stateTime;
        setStateAndResetTime(GAME_STATE_PAUSE);
    }
}

void GameBoard::placeOnSpawnCell(BaseBlockGroup* group) {
    const int column = 5 - (group->getXBlockCount() + 1) / 2;
    group->setXNum(column);
    group->setYNum(TOP_ROW);
    group->setPosition(getBlockPosition(column, TOP_ROW));
}

void GameBoard::addANewBlockGroup(BaseBlockGroup* group) {
    if (!group) {
        return;
    }
    engine::RefPtr<BaseBlockGroup> keep(group);
    // A piece replaced before it landed must not stay on the board.
    if (currentGroup && currentGroup != group) {
        removeChild(currentGroup.get());
    }
    currentGroup = group;
    if (group->getParent() != this) {
        addChild(group, 1);
    }
    placeOnSpawnCell(group);
    updateShadow();
}

void GameBoard::readyNextBlockGroup() {
    BlockGroupFactory* factory = BlockGroupFactory::getInstance();
    if (nextGroup) {
        addANewBlockGroup(nextGroup->copyGroup());
        nextGroup.reset();
    } else {
        addANewBlockGroup(factory->createBlockGroup());
    }
    nextGroup = factory->createBlockGroup();
}

void GameBoard::boardLoop(float dt) {
    stateTime += dt;
    if (gameState == GAME_STATE_REVIVE) {
        if (stateTime > 1.0f) {
            resumeGame();
        }
        return;
    }
    if (gameState == GAME_STATE_OVER_ANIMATION) {
        if (stateTime > 2.5f) {
            setStateAndResetTime(GAME_STATE_OVER);
        }
        return;
    }
    if (gameState != GAME_STATE_PLAYING || !currentGroup) {
        return;
    }
    moveTime += dt;
    if (isSpeedUp) {
        if (moveTime < 0.03f) {
            return;
        }
    } else {
        if (isPress) {
            pressTime += dt;
            if (pressTime > 0.5f) {
                isSpeedUp = true;
            }
        }
        if (moveTime < LevelData::getInstance()->getMoveARowTime()) {
            return;
        }
    }
    moveTime = 0;
    const int x = currentGroup->getXNum();
    const int y = currentGroup->getYNum();
    if (isCanMoveToGrid(currentGroup.get(), x, y - 1)) {
        moveCurrentBlockToGrid(x, y - 1);
        return;
    }
    RHSoundEngine::getInstance()->playEffect("sounds/effect_down.mp3");
    addCurrentBlocksToBoard();
    updateShadow();
}
