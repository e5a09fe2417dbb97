#pragma once

#include <string>

class GameBoard;

// What must hold after every frame of a game, whatever the player did. check() returns the first
// broken invariant, or "" when all hold; it also counts the game's pieces and cleared rows.
class SoakChecks {
public:
    // A game is one run of the board from a fresh start to its end; far longer than any game the
    // random player plays (its drops fill the board within minutes).
    static constexpr int kMaxGameFrames = 60 * 60 * 30;

    std::string check();

    bool gameEnded() const { return _ended; }  // since the last takeEnded()
    void takeEnded() { _ended = false; }
    long long pieces() const { return _pieces; }
    long long rows() const { return _rows; }

private:
    std::string checkBoard(const GameBoard* board) const;
    std::string checkPanels(const GameBoard* board) const;
    std::string checkRecord();

    const void* _board = nullptr;  // the board of the game under way
    const void* _piece = nullptr;
    int _state = -1;
    int _score = 0;
    int _rowsSoFar = 0;
    int _frames = 0;
    bool _inGame = false;
    bool _ended = false;
    int _storedScore = 0;  // the numbers of the unfinished game last stored
    int _storedRows = 0;
    long long _pieces = 0;
    long long _rows = 0;
};
