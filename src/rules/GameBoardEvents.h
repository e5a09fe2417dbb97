#pragma once

#include "engine/base/Types.h"

class BaseBlock;

enum class BoardSound {
    Move,
    Down,
    Clear,
    StartGame,
    Fail,
    Revive,
};

// What the board's rules set off beyond the grid and its blocks: sounds, break particles, the light
// over a cleared row, the praise after a clear and the steps of the game-over fill. The board has
// effects that do all of it (GameBoardEffects); a test may listen instead.
class GameBoardEvents {
public:
    virtual ~GameBoardEvents() = default;

    virtual void onSound(BoardSound sound) = 0;
    // A block broke at this position of the board (a cleared row, a revive).
    virtual void onBlockBroken(const engine::Vec2& position) = 0;
    virtual void onRowCleared(int row) = 0;
    // `rows` rows went at once; the praise for them is due half a second later.
    virtual void onPraise(int rows) = 0;
    // The game-over fill reaches the block `delay` seconds from now: a filler, hidden until then,
    // shows; a block that was there turns to the fill colour.
    virtual void onFill(BaseBlock* block, float delay, bool isFiller) = 0;
};
