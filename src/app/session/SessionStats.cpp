#include "app/session/SessionStats.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <new>

#include "rules/LevelData.h"

namespace app::session {

namespace {

constexpr int kPointsPerLanding = 10;

// The level data's sum stops at the int limit: a stored game may carry a score next to it.
int scoreAfterLanding(int score) {
    return static_cast<int>(std::min<long long>(static_cast<long long>(score) + kPointsPerLanding, INT_MAX));
}

}  // namespace

SessionStats* SessionStats::create() {
    SessionStats* stats = new (std::nothrow) SessionStats;
    if (stats != nullptr) {
        stats->autorelease();
        LevelData::getInstance()->addAListener(stats);
    }
    return stats;
}

SessionStats::~SessionStats() = default;

void SessionStats::dataChangedHandle(int code) {
    if (code != LevelData::CHANGE_CODE) {
        return;
    }
    const LevelData* level = LevelData::getInstance();
    const int score = level->getScore();
    const int removedRows = level->getRemoveRowCount();
    if (score == 0 && removedRows == 0) {
        // Only a reset leaves no points: every landing scores.
        _resetSeen = true;
    } else if (removedRows > _removedRows) {
        _rows += removedRows - _removedRows;
    } else if (score == scoreAfterLanding(_score) && removedRows == _removedRows) {
        ++_pieces;
    }
    _score = score;
    _removedRows = removedRows;
    if (score > _best) {
        _best = score;
    }
}

void SessionStats::observe(const GameBoard* board) {
    if (board == nullptr) {
        return;
    }
    const GAME_STATE state = board->getGameState();
    if (board != _board || state == GAME_STATE_NONE) {
        // A game screen built afresh starts from a board that has not played, perhaps with a stored game
        // put back into the level data without a word.
        _board = board;
        // Taking over the current score and rows here keeps a restored game from counting as
        // landings or clears.
        _state = GAME_STATE_NONE;
        _score = LevelData::getInstance()->getScore();
        _removedRows = LevelData::getInstance()->getRemoveRowCount();
    }
    // Going back to playing from any other state, without a reset in between, continues the same
    // game.
    if (state == GAME_STATE_PLAYING && _state != GAME_STATE_PLAYING &&
        (_state == GAME_STATE_NONE || _state == GAME_STATE_OVER || _resetSeen)) {
        ++_games;
    }
    if (state == GAME_STATE_PLAYING) {
        _resetSeen = false;
    }
    _state = state;
    _boardHash = hashBoard(board->getBlockMap());
}

std::string SessionStats::line() const {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "session: games %d, pieces %d, rows %d, best %d, board %016" PRIx64,
                  _games, _pieces, _rows, _best, _boardHash);
    return buffer;
}

uint64_t SessionStats::hashBoard(const GameBoard::BlockMap& blocks) {
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](int value) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= static_cast<uint64_t>((static_cast<uint32_t>(value) >> shift) & 0xff);
            hash *= 1099511628211ull;
        }
    };
    for (const auto& [key, block] : blocks) {
        mix(key);
        // A null block is mixed in as -1, so its key still counts.
        mix(block ? block->getColorIndex() : -1);
    }
    return hash;
}

}  // namespace app::session
