/*
 * Compares the stored record, the open panels and the live board with the rules of the game once
 * per frame, and returns the first breach as text. check() reads the record first, because its
 * score and rows are what a continued game may start from. Panels come next, as their limit holds
 * even without a board, then the board's blocks. Last comes the game's progress, judged against
 * values kept from the previous call, so check() has to run once for each frame.
 */
#include "SoakChecks.h"

#include <cmath>

#include "SoakWorld.h"
#include "rules/BaseBlock.h"
#include "rules/GameBoard.h"
#include "rules/GameRecord.h"
#include "rules/LevelData.h"
#include "save/GameData.h"
#include "screens/panels/BasePanel.h"
#include "screens/panels/GameOverPanel.h"
#include "screens/panels/PausePanel.h"

std::string SoakChecks::checkBoard(const GameBoard* board) const {
    for (const auto& [key, block] : board->getBlockMap()) {
        // Keys run row by row as y * COLUMN_COUNT + x; with 10 columns, key 23 would be x 3, y 2.
        const int x = key % GameBoard::COLUMN_COUNT;
        const int y = key / GameBoard::COLUMN_COUNT;
        if (block->getParent() != board) {
            return "a stored block is not a child of the board";
        }
        if (block->getXNum() != x || block->getYNum() != y) {
            return "a stored block does not know its own cell";
        }
        const engine::Vec2 at = block->getPosition();
        const engine::Vec2 cell = board->getBlockPosition(x, y);
        // Half a unit allows for float rounding only. A stored block still sliding towards its
        // cell fails, so blocks must be in place by the time a frame is checked.
        if (std::fabs(at.x - cell.x) > 0.5f || std::fabs(at.y - cell.y) > 0.5f) {
            return "a stored block is not where its cell is";
        }
    }
    const GAME_STATE state = board->getGameState();
    if (board->getCurrentGroup() != nullptr && state != GAME_STATE_PLAYING && state != GAME_STATE_PAUSE) {
        return "a piece is falling while the game is not being played (state " + std::to_string(int(state)) +
               ")";
    }
    return "";
}

std::string SoakChecks::checkPanels(const GameBoard* board) const {
    // A closing panel slides out while the game goes on; only the others count.
    std::vector<engine::Node*> panels;
    for (engine::Node* open : SoakWorld::panels()) {
        // An open node that is not a BasePanel has no closing state and therefore counts as open.
        auto* basePanel = dynamic_cast<BasePanel*>(open);
        if (basePanel == nullptr || !basePanel->isClosing()) {
            panels.push_back(open);
        }
    }
    if (panels.size() > 1) {
        return std::to_string(panels.size()) + " panels are open at once";
    }
    engine::Node* panel = panels.empty() ? nullptr : panels.front();
    if (board == nullptr) {
        return "";
    }
    switch (board->getGameState()) {
        case GAME_STATE_PLAYING:
        case GAME_STATE_OVER_ANIMATION:
        case GAME_STATE_REVIVE:
            if (panel != nullptr) {
                return "a panel is open while the board " +
                       std::string(board->getGameState() == GAME_STATE_PLAYING ? "plays" : "animates");
            }
            break;
        case GAME_STATE_OVER:
            if (panel != nullptr && dynamic_cast<GameOverPanel*>(panel) == nullptr) {
                return "a panel other than the game-over panel is open after the game ended";
            }
            break;
        default:
            break;
    }
    // The cast of a null panel is null, so having no panel open passes in any state.
    if (dynamic_cast<PausePanel*>(panel) != nullptr && board->getGameState() != GAME_STATE_PAUSE) {
        return "the pause panel is open while the game is not paused (state " +
               std::to_string(int(board->getGameState())) + ")";
    }
    return "";
}

std::string SoakChecks::checkRecord() {
    const std::string record = GameData::getInstance()->getInCompleteGame();
    // With no record the stored numbers stay as they were, so a game continued from a record since
    // cleared can still be matched with them.
    if (record.empty()) {
        return "";
    }
    GameRecord parsed;
    if (!GameRecord::parse(record, parsed)) {
        return "the stored unfinished game does not parse: " + record;
    }
    _storedScore = parsed.score;
    _storedRows = parsed.removeRowCount;
    return "";
}

std::string SoakChecks::check() {
    if (std::string broken = checkRecord(); !broken.empty()) {
        return broken;
    }
    GameBoard* board = SoakWorld::board();
    if (std::string broken = checkPanels(board); !broken.empty()) {
        return broken;
    }
    if (board == nullptr) {
        if (_inGame) {
            _inGame = false;  // left for the menu
        }
        // Forgotten so that the next board counts as new even if it is allocated at the same
        // address. Leaving for the menu does not set _ended.
        _board = nullptr;
        return "";
    }
    if (std::string broken = checkBoard(board); !broken.empty()) {
        return broken;
    }
    const int state = board->getGameState();
    const LevelData* level = LevelData::getInstance();
    if (state == GAME_STATE_NONE) {
        _inGame = false;  // restarted, or not started yet
    }
    // A game starts when a board starts playing from nothing: a new board, one left at its end, or
    // one restarted (emptied, its numbers back at zero).
    const bool restarted = _inGame && board->getBlockMap().empty() && level->getScore() == 0 &&
                           level->getRemoveRowCount() == 0 && _score > 0;
    // The _score > 0 in restarted matters: without it, a game still at zero with an empty board
    // would start anew every frame and hold _frames down. A new board that is not playing yet
    // stays fresh, since _board is only set once play begins.
    const bool fresh = board != _board || (!_inGame && state == GAME_STATE_PLAYING) || restarted;
    if (fresh && state == GAME_STATE_PLAYING) {
        _board = board;
        _inGame = true;
        _frames = 0;
        _score = level->getScore();
        _rowsSoFar = level->getRemoveRowCount();
        // Cleared so that the first piece is counted even at the address of the last game's piece.
        _piece = nullptr;
        // Zero, or the numbers of the stored unfinished game it continues.
        const bool continued = _score == _storedScore && _rowsSoFar == _storedRows;
        // With 1200 points and 8 rows stored, a start at 1200 and 8 passes, as does 0 and 0, but
        // 1200 and 0 fails.
        if ((_score != 0 || _rowsSoFar != 0) && !continued) {
            return "a new game starts with the last game's numbers (score " + std::to_string(_score) +
                   ", rows " + std::to_string(_rowsSoFar) + ")";
        }
    }
    if (!_inGame) {
        _state = state;
        return "";
    }
    // Paused frames count too. The limit is 108000, so the game's 108001st frame fails.
    if (++_frames > kMaxGameFrames) {
        return "a game has not ended after " + std::to_string(kMaxGameFrames) + " frames";
    }
    // The end: the board's numbers are handed to the game-over panel and reset.
    if (state == GAME_STATE_OVER) {
        // Returning here keeps the reset numbers away from the score comparison below. With
        // _inGame false, later frames in this state stop earlier, so each end sets _ended once.
        _inGame = false;
        _ended = true;
        _state = state;
        return "";
    }
    if (level->getScore() < _score) {
        return "the score fell from " + std::to_string(_score) + " to " + std::to_string(level->getScore()) +
               " (state " + std::to_string(_state) + " -> " + std::to_string(state) + ", " +
               std::to_string(board->getBlockMap().size()) + " blocks stored, rows " +
               std::to_string(level->getRemoveRowCount()) + ")";
    }
    _score = level->getScore();
    // Only growth is added: going from 3 to 5 adds 2. Rows a continued game brought along are
    // already in _rowsSoFar and are not counted again.
    if (level->getRemoveRowCount() > _rowsSoFar) {
        _rows += level->getRemoveRowCount() - _rowsSoFar;
    }
    _rowsSoFar = level->getRemoveRowCount();
    // A null group leaves _piece alone, so the same piece seen again after a gap is not counted
    // twice.
    if (board->getCurrentGroup() != nullptr && board->getCurrentGroup() != _piece) {
        _piece = board->getCurrentGroup();
        ++_pieces;
    }
    // Kept only for the message about a falling score, which shows the state before and after.
    _state = state;
    return "";
}
