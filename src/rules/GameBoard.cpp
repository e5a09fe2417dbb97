#include "rules/GameBoard.h"

#include <new>

#include "engine/base/Unowned.h"
#include "engine/nodes/Sprite.h"
#include "rules/BlockGroupFactory.h"
#include "rules/GameBoardEffects.h"
#include "rules/LevelData.h"
#include "save/GameData.h"

GameBoard* GameBoard::create() {
    return engine::makeUnownedInit(new (std::nothrow) GameBoard());
}

// events is filled from the start and used without null checks; setEvents() keeps that rule by
// falling back to the same effects.
GameBoard::GameBoard() : events(std::make_unique<GameBoardEffects>(*this)) {}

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
        // Layer 2 puts the frame over the falling piece on layer 1 and the settled blocks on layer
        // 0.
        addChild(foreground, 2);
    }
    if (GameData::getInstance()->isExistIncompleteGame()) {
        loadIncompleteGame();
    }
    return true;
}

void GameBoard::setEvents(std::unique_ptr<GameBoardEvents> listener) {
    events = listener ? std::move(listener) : std::make_unique<GameBoardEffects>(*this);
}

GridShape GameBoard::shapeOf(const BaseBlockGroup& group) {
    // A snapshot of the local cells, taken anew for each check so that it reflects any turn made
    // since.
    GridShape shape;
    shape.width = group.getXBlockCount();
    shape.height = group.getYBlockCount();
    shape.isPassThrough = group.getIsCanPassThrough();
    for (const BaseBlock* block : group.getBlockList()) {
        shape.cells.push_back(Cell{block->getXNum(), block->getYNum()});
    }
    return shape;
}

engine::Vec2 GameBoard::getBlockPosition(int x, int y) const {
    return engine::Vec2(static_cast<float>(CELL_SIZE * x) + ORIGIN_X,
                        static_cast<float>(CELL_SIZE * y) + ORIGIN_Y);
}

BaseBlock* GameBoard::getBlockAt(int x, int y) const {
    if (!grid.isOccupied(x, y)) {
        return nullptr;
    }
    auto it = blockMap.find(getBlockKeyByGrid(x, y));
    return it == blockMap.end() ? nullptr : it->second.get();
}

// Looks only at blockMap, whereas getBlockAt() also requires the grid to call the cell occupied.
BaseBlock* GameBoard::storedAt(const Cell& cell) const {
    auto it = blockMap.find(getBlockKeyByGrid(cell.x, cell.y));
    return it == blockMap.end() ? nullptr : it->second.get();
}

void GameBoard::placeBlock(BaseBlock* block, const Cell& cell) {
    // The block must not be null; both callers check. This share is also the one stored in the
    // map.
    engine::RefPtr<BaseBlock> keep(block);
    grid.put(cell, block->getColorIndex());
    block->setXNum(cell.x);
    block->setYNum(cell.y);
    block->setPosition(getBlockPosition(cell.x, cell.y));
    const int key = getBlockKeyByGrid(cell.x, cell.y);
    auto it = blockMap.find(key);
    if (it == blockMap.end()) {
        blockMap.emplace(key, keep);
    } else if (it->second.get() != block) {
        // Another block on the cell is displaced, and has to leave the node tree before the map
        // drops its share.
        removeChild(it->second.get());
        it->second = keep;
    }
    if (block->getParent() != this) {
        addChild(block, 0);
    }
}

void GameBoard::takeBlock(const Cell& cell) {
    auto it = blockMap.find(getBlockKeyByGrid(cell.x, cell.y));
    if (it == blockMap.end()) {
        return;
    }
    // Keeps the block alive after its map entry is erased, until removeChild() is done with it.
    engine::RefPtr<BaseBlock> block = it->second;
    grid.erase(cell);
    blockMap.erase(it);
    removeChild(block.get());
}

void GameBoard::recolorBlock(BaseBlock* block, int colorIndex) {
    // Only a block the map holds at its own cell may be recoloured; otherwise another block's grid
    // colour would change.
    if (!block || storedAt(Cell{block->getXNum(), block->getYNum()}) != block) {
        return;
    }
    grid.setColor(Cell{block->getXNum(), block->getYNum()}, colorIndex);
    block->setColorIndex(colorIndex);
}

void GameBoard::addABlock(BaseBlock* block) {
    if (!block) {
        return;
    }
    placeBlock(block, Cell{block->getXNum(), block->getYNum()});
}

void GameBoard::removeABlock(BaseBlock* block) {
    if (!block) {
        return;
    }
    const Cell cell{block->getXNum(), block->getYNum()};
    if (storedAt(cell) == block) {
        takeBlock(cell);
    } else {
        // The block's cell is empty or belongs to another block, so grid and map stay untouched.
        removeChild(block);
    }
}

void GameBoard::removeBlockAt(int x, int y, bool withParticles) {
    BaseBlock* block = storedAt(Cell{x, y});
    if (!block) {
        return;
    }
    if (withParticles) {
        // Reported before removal, while the block is sure to exist and can give its position.
        events->onBlockBroken(block->getPosition());
    }
    takeBlock(Cell{x, y});
}

void GameBoard::moveBlockToGrid(BaseBlock* block, int x, int y) {
    if (!block) {
        return;
    }
    engine::RefPtr<BaseBlock> keep(block);
    const Cell from{block->getXNum(), block->getYNum()};
    if (storedAt(from) == block) {
        // The old cell is cleared before placeBlock() overwrites the block's numbers. A different
        // block on the target cell is displaced, so when shifting several rows down, move the
        // lower ones first.
        grid.erase(from);
        blockMap.erase(getBlockKeyByGrid(from.x, from.y));
    }
    placeBlock(block, Cell{x, y});
}

void GameBoard::moveCurrentBlockToGrid(int x, int y) {
    if (!currentGroup) {
        return;
    }
    // No collision check happens here; callers test the target first, as boardLoop() does.
    currentGroup->setXNum(x);
    currentGroup->setYNum(y);
    currentGroup->setPosition(getBlockPosition(x, y));
}

bool GameBoard::isOverlapWithBoardBlocks(BaseBlockGroup* group, int x, int y) const {
    return group && grid.overlaps(shapeOf(*group), x, y);
}

bool GameBoard::isCanMoveToGrid(BaseBlockGroup* group, int x, int y) const {
    return group && grid.canMoveTo(shapeOf(*group), x, y);
}

// Switches state without the entry work that setGameState() adds, such as starting the game-over
// action.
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

void GameBoard::enterPlaying() {
    if (gameState == GAME_STATE_PLAYING) {
        return;
    }
    setStateAndResetTime(GAME_STATE_PLAYING);
    moveTime = 0;
    if (!currentGroup) {
        readyNextBlockGroup();
    }
}

void GameBoard::resumeGame() {
    if (gameState == GAME_STATE_PAUSE && stateBeforePause == GAME_STATE_OVER_ANIMATION) {
        gameState = GAME_STATE_OVER_ANIMATION;
        stateTime = stateTimeBeforePause;
        return;
    }
    enterPlaying();
}

void GameBoard::startGame() {
    BlockGroupFactory::getInstance()->resetFactoryCache();
    readyNextBlockGroup();
    // A new game plays whatever the board was doing, also when paused in the fill of the last one.
    enterPlaying();
    events->onSound(BoardSound::StartGame);
}

void GameBoard::pauseGame() {
    if (gameState == GAME_STATE_OVER_ANIMATION) {
        // The fill has begun: the game is lost and there is nothing to continue from the menu, but
        // its score counts as saving would count it, since no game-over panel may follow.
        GameData* gameData = GameData::getInstance();
        gameData->recordHighScore(LevelData::getInstance()->getScore());
        gameData->cleanIncompleteGame();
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
    const int column = Grid::spawnColumn(group->getXBlockCount());
    group->setXNum(column);
    // The number is that of the box's bottom row, so taller pieces reach above TOP_ROW.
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
        // The copy keeps the colour and turn of the waiting piece. With none waiting, as on a
        // first deal, the factory supplies both the current and the next piece.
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
            enterPlaying();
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
    if (grid.canMoveTo(shapeOf(*currentGroup), x, y - 1)) {
        moveCurrentBlockToGrid(x, y - 1);
        return;
    }
    events->onSound(BoardSound::Down);
    addCurrentBlocksToBoard();
    updateShadow();
}
