/*
 * Plays complete games with scripted commands and compares the sequence of states and sounds with
 * what the script predicts. play() issues at most one command per tick, records what should be
 * heard and notes each change of state it sees. Time runs through the harness, so falling, the
 * revival and the end animation happen as in a running game. A fixed random seed makes the dealt
 * pieces, and so the whole run, repeatable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesFixture.h"
#include "toolkit/RHRandom.h"

namespace {

using Sounds = std::vector<std::string>;

const std::string MOVE = "sounds/effect_move.wav";
const std::string DOWN = "sounds/effect_down.mp3";

// A whole game played headless: each new piece is moved left, turned, moved right and dropped, so
// the stack grows in the middle columns (no row ever fills) until it reaches the top.
class GameFlowTest : public BoardFixture {
protected:
    struct Outcome {
        Sounds expected;
        std::vector<GAME_STATE> states;
        int pieces = 0;
    };

    Outcome play(bool reviveWhenOffered) {
        Outcome outcome;
        outcome.expected.push_back("sounds/effect_start_game.mp3");
        runBoardLoop();
        board->startGame();
        outcome.states.push_back(board->getGameState());
        // Notes a state only when it differs from the last one. It runs after a command, after a
        // revival and after the tick, so a state entered by a command is caught before time can
        // end it.
        auto note = [&] {
            if (board->getGameState() != outcome.states.back()) {
                outcome.states.push_back(board->getGameState());
            }
        };
        int command = 0;
        // The limit of 20000 steps, 1000 s of game time, ends the loop even if the game never
        // does.
        for (int step = 0; step < 20000 && board->getGameState() != GAME_STATE_OVER; ++step) {
            if (board->getGameState() == GAME_STATE_PLAYING && board->getCurrentGroup()) {
                // One round takes four ticks, 0.2 s, far below the 1.0 s interval, so a piece is
                // dropped before it can fall or land by itself. An unplanned landing would add a
                // sound that the script does not expect.
                switch (command++) {
                    case 0:
                        board->moveCurrentBlockToLeft();
                        break;
                    case 1:
                        board->transformCurrentBlock();
                        break;
                    case 2:
                        board->moveCurrentBlockToRight();
                        break;
                    default:
                        board->moveCurrentBlockDown();
                        command = 0;
                        ++outcome.pieces;
                        break;
                }
                // The counter has already moved on here: it is 0 only after a drop, and 1 to 3
                // after the three moves.
                outcome.expected.push_back(command == 0 ? DOWN : MOVE);
                if (board->getGameState() == GAME_STATE_OVER_ANIMATION) {
                    outcome.expected.push_back("sounds/effect_fail.mp3");
                }
                note();
            }
            // If an offer came up and was not taken, the state would stay as it is until the step
            // limit.
            if (board->getGameState() == GAME_STATE_WAIT_REVIVE && reviveWhenOffered) {
                board->reviveGame();
                outcome.expected.push_back("sounds/effect_revive.wav");
                note();
            }
            harness->advance(TICK);
            note();
        }
        return outcome;
    }
};

TEST_F(GameFlowTest, AGameRunsFromStartToGameOverWithItsSoundsInOrder) {
    RHRandom::seed(42);
    const Outcome outcome = play(false);
    EXPECT_EQ(outcome.states,
              (std::vector<GAME_STATE>{GAME_STATE_PLAYING, GAME_STATE_OVER_ANIMATION, GAME_STATE_OVER}));
    EXPECT_EQ(harness->takeSounds(), outcome.expected);
    EXPECT_GT(outcome.pieces, 5);
    // No row fills, so the score is just 10 points per landing, including the one that overflows.
    EXPECT_EQ(LevelData::getInstance()->getScore(), 10 * outcome.pieces);
    EXPECT_EQ(LevelData::getInstance()->getRemoveRowCount(), 0);
    for (int y = 0; y <= 22; ++y) {
        for (int x = 0; x < 10; ++x) {
            ASSERT_NE(board->getBlockAt(x, y), nullptr) << x << "," << y;
            EXPECT_EQ(board->getBlockAt(x, y)->getColorIndex(), 1);
        }
    }
    EXPECT_EQ(board->getCurrentGroup(), nullptr);
}

TEST_F(GameFlowTest, ARevivedGameGoesOnUntilItOverflowsAgain) {
    RHRandom::seed(7);
    RHAdManager::getInstance()->setRewardAdReady(true);
    // The advertisement stays ready for the whole run, but a game is revived only once. The second
    // overflow therefore goes straight to the animation, as the expected states show.
    const Outcome outcome = play(true);
    EXPECT_EQ(outcome.states,
              (std::vector<GAME_STATE>{GAME_STATE_PLAYING, GAME_STATE_WAIT_REVIVE, GAME_STATE_REVIVE,
                                       GAME_STATE_PLAYING, GAME_STATE_OVER_ANIMATION, GAME_STATE_OVER}));
    EXPECT_EQ(harness->takeSounds(), outcome.expected);
    EXPECT_TRUE(LevelData::getInstance()->getIsRevived());
}

}  // namespace
