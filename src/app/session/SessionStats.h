#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "rules/GameBoard.h"
#include "toolkit/RHDataChangeListener.h"

namespace app::session {

// What a run played, for the one line it ends on: games started, pieces landed, rows cleared, the best
// score reached and a hash of the last board's cells and colours. Two runs of the same game print the
// same line.
class SessionStats : public engine::Ref, public RHDataChangeListener {
public:
    static SessionStats* create();
    ~SessionStats() override;

    // Looks at the board on screen once a frame, after the frame has run.
    void observe(const GameBoard* board);
    void dataChangedHandle(int code) override;

    int getGames() const { return _games; }
    int getPieces() const { return _pieces; }
    int getRows() const { return _rows; }
    int getBest() const { return _best; }
    uint64_t getBoardHash() const { return _boardHash; }
    // "session: games G, pieces P, rows R, best B, board H"
    std::string line() const;

    // FNV-1a over the occupied cells in key order, each with its colour.
    static uint64_t hashBoard(const GameBoard::BlockMap& blocks);

private:
    SessionStats() = default;

    int _games = 0;
    int _pieces = 0;
    int _rows = 0;
    int _best = 0;
    uint64_t _boardHash = hashBoard({});
    int _score = 0;
    int _removedRows = 0;
    // The level data was reset since the board was last seen: a start from here is a new game.
    bool _resetSeen = false;
    const GameBoard* _board = nullptr;
    GAME_STATE _state = GAME_STATE_NONE;
};

}  // namespace app::session
