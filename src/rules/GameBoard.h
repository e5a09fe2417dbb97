#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "rules/BaseBlock.h"
#include "rules/BaseBlockGroup.h"

enum GAME_STATE {
    GAME_STATE_NONE = 0,
    GAME_STATE_PLAYING = 1,
    GAME_STATE_OVER = 2,
    GAME_STATE_PAUSE = 3,
    GAME_STATE_OVER_ANIMATION = 4,
    GAME_STATE_WAIT_REVIVE = 5,
    GAME_STATE_REVIVE = 6,
};

// Tag of the landing shadow among the board's children.
inline constexpr int SHADOW_TAG = 65281;

// The playing field: ten columns, rows from 0 at the bottom; the rules cover rows 0 to 22 and new
// pieces appear on row 22. Landed blocks are kept by cell key x + y * 10.
class GameBoard : public engine::Node {
public:
    using BlockMap = std::map<int, engine::RefPtr<BaseBlock>>;
    struct Cell {
        int x;
        int y;
    };

    static constexpr int COLUMN_COUNT = 10;
    static constexpr int TOP_ROW = 22;
    static constexpr int CELL_SIZE = 42;
    static constexpr float ORIGIN_X = 46;
    static constexpr float ORIGIN_Y = 86;

    static GameBoard* create();

    ~GameBoard() override;
    bool init() override;

    virtual GAME_STATE getGameState() const { return gameState; }
    virtual bool getIsSpeedUp() const { return isSpeedUp; }

    // Grid and collision.
    int getBlockKeyByGrid(int x, int y) const { return x + y * COLUMN_COUNT; }
    engine::Vec2 getBlockPosition(int x, int y) const;
    void addABlock(BaseBlock* block);
    void removeABlock(BaseBlock* block);
    void moveBlockToGrid(BaseBlock* block, int x, int y);
    void moveCurrentBlockToGrid(int x, int y);
    bool isOverlapWithBoardBlocks(BaseBlockGroup* group, int x, int y) const;
    bool isCanMoveToGrid(BaseBlockGroup* group, int x, int y) const;

    // Piece control, landing and shadow.
    void moveCurrentBlockToLeft();
    void moveCurrentBlockToRight();
    void transformCurrentBlock();
    void moveCurrentBlockDown();
    bool isCanHoldBlock(BaseBlockGroup* group, int x, int y) const;
    bool isWillDrop(BaseBlockGroup* group, int x, int y) const;
    // The landing cell, or (-1, -1).
    engine::Vec2 getDropPosition(BaseBlockGroup* group, bool isPassThrough) const;
    // The free run of columns (lo, hi) around column x in rows y to y + w - 1.
    engine::Vec2 getXRange(int w, int x, int y) const;
    bool isCanTransform(BaseBlockGroup* group) const;
    void updateShadow();
    void addCurrentBlocksToBoard();
    void setIsPress(bool pressed);

    // Row clearing.
    bool isRowFull(int row) const;
    bool isRowEmpty(int row) const;
    int findTopNoEmptyRow(int row) const;
    void moveRow(int from, int to);
    void cleanUpFullRows();
    void updateBlocksInBoard();

    // Loop and states.
    void boardLoop(float dt);
    void setGameState(GAME_STATE state);
    void startGame();
    void pauseGame();
    void resumeGame();
    void readyNextBlockGroup();
    void addANewBlockGroup(BaseBlockGroup* group);
    BaseBlockGroup* getNextGroup() const { return nextGroup.get(); }
    BaseBlockGroup* getCurrentGroup() const { return currentGroup.get(); }

    // Special pieces.
    void releaseSkill();

    // Game over and revive.
    bool isGameOver() const;
    void runGameOverAction();
    void reviveGame();
    void resetGameBoard();
    // The cells of rows 0 to 22 in the order the game-over fill visits them.
    static std::vector<Cell> gameOverFillOrder();

    // The unfinished-game record.
    void saveIncompleteGame();
    void loadIncompleteGame();

    const BlockMap& getBlockMap() const { return blockMap; }
    BaseBlock* getBlockAt(int x, int y) const;

protected:
    GameBoard() = default;

    void moveCurrentBlockSideways(int step);
    bool isOccupied(int x, int y) const;
    // Stores the block under the key; a different block displaced from it leaves the board too.
    void storeBlock(int key, BaseBlock* block);
    void eraseBlockKey(BlockMap::iterator it);
    void removeBlockAt(int x, int y, bool withParticles);
    void addBreakParticles(const engine::Vec2& position);
    void placeOnSpawnCell(BaseBlockGroup* group);
    void decideGameOver();
    void setStateAndResetTime(GAME_STATE state);

    GAME_STATE gameState = GAME_STATE_NONE;
    bool isSpeedUp = false;
    engine::RefPtr<BaseBlockGroup> currentGroup;
    engine::RefPtr<BaseBlockGroup> nextGroup;
    BlockMap blockMap;
    float moveTime = 0;
    float stateTime = 0;
    bool isPress = false;
    float pressTime = 0;
    // When each cell was last filled: the record lists blocks in that order, so a restored
    // record is written back as it was read.
    std::map<int, uint64_t> blockArrival;
    uint64_t nextArrival = 0;
    // A pause taken during the game-over fill returns to the fill, not to the lost game.
    GAME_STATE stateBeforePause = GAME_STATE_NONE;
    float stateTimeBeforePause = 0;
};
