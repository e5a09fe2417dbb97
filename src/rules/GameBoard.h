#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "rules/BaseBlock.h"
#include "rules/BaseBlockGroup.h"
#include "rules/Cell.h"
#include "rules/GameBoardEvents.h"
#include "rules/Grid.h"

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

// The playing field as the player sees it: the node mirror of its Grid, which holds the rules. Every
// block stored in the grid is a block node in the map under the same key and a child of the board
// at its cell; the rules decide on the grid first and the nodes follow.
class GameBoard : public engine::Node {
public:
    using BlockMap = std::map<int, engine::RefPtr<BaseBlock>>;
    using Cell = ::Cell;

    static constexpr int COLUMN_COUNT = Grid::COLUMN_COUNT;
    static constexpr int TOP_ROW = Grid::TOP_ROW;
    static constexpr int CELL_SIZE = 42;
    static constexpr float ORIGIN_X = 46;
    static constexpr float ORIGIN_Y = 86;

    static GameBoard* create();

    ~GameBoard() override;
    bool init() override;

    virtual GAME_STATE getGameState() const { return gameState; }
    virtual bool getIsSpeedUp() const { return isSpeedUp; }

    // Grid and collision.
    int getBlockKeyByGrid(int x, int y) const { return Grid::keyOf(x, y); }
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
    // The landing cell, or (-1, -1), as a point for callers outside the rules; the board itself asks
    // its grid.
    engine::Vec2 getDropPosition(BaseBlockGroup* group, bool isPassThrough) const;
    // The free run of columns (lo, hi) around column x in rows y to y + w - 1, as a point likewise.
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
    static std::vector<Cell> gameOverFillOrder() { return Grid::gameOverFillOrder(); }

    // The unfinished-game record.
    void saveIncompleteGame();
    void loadIncompleteGame();

    const BlockMap& getBlockMap() const { return blockMap; }
    BaseBlock* getBlockAt(int x, int y) const;
    const Grid& getGrid() const { return grid; }
    // A stored block takes a colour in the grid and on screen; other blocks are left alone.
    void recolorBlock(BaseBlock* block, int colorIndex);

    // Where the board's effects go; none gives back the board's own (GameBoardEffects).
    void setEvents(std::unique_ptr<GameBoardEvents> listener);

    // The piece as the grid sees it.
    static GridShape shapeOf(const BaseBlockGroup& group);

protected:
    GameBoard();

    void moveCurrentBlockSideways(int step);
    // The one way blocks enter and leave the board: the grid first, then the map and the node.
    // A different block displaced from the cell leaves the board too.
    void placeBlock(BaseBlock* block, const Cell& cell);
    void takeBlock(const Cell& cell);
    // The block stored under the cell's key, even for a column outside the board.
    BaseBlock* storedAt(const Cell& cell) const;
    void removeBlockAt(int x, int y, bool withParticles);
    void placeOnSpawnCell(BaseBlockGroup* group);
    void decideGameOver();
    void setStateAndResetTime(GAME_STATE state);
    // Play from now on: the timers start afresh and a piece falls.
    void enterPlaying();

    GAME_STATE gameState = GAME_STATE_NONE;
    bool isSpeedUp = false;
    engine::RefPtr<BaseBlockGroup> currentGroup;
    engine::RefPtr<BaseBlockGroup> nextGroup;
    Grid grid;
    BlockMap blockMap;
    std::unique_ptr<GameBoardEvents> events;
    float moveTime = 0;
    float stateTime = 0;
    bool isPress = false;
    float pressTime = 0;
    // A pause taken during the game-over fill returns to the fill, not to the lost game.
    GAME_STATE stateBeforePause = GAME_STATE_NONE;
    float stateTimeBeforePause = 0;
};
