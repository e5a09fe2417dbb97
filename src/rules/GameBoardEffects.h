#pragma once

#include "rules/GameBoardEvents.h"

class GameBoard;

// The board's own effects: sounds through the sound engine, particles and lights as children of the
// board, the praise and the fill as actions.
class GameBoardEffects : public GameBoardEvents {
public:
    explicit GameBoardEffects(GameBoard& board) : board(board) {}

    void onSound(BoardSound sound) override;
    void onBlockBroken(const engine::Vec2& position) override;
    void onRowCleared(int row) override;
    void onPraise(int rows) override;
    void onFill(BaseBlock* block, float delay, bool isFiller) override;

    static const char* soundFile(BoardSound sound);
    static const char* praiseSoundFor(int rows);

private:
    GameBoard& board;
};
