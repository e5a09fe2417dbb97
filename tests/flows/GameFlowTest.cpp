/*
 * Plays whole games through the GameWorld harness with simulated taps, swipes and keys, and checks
 * screens, panels, score and the stored record along the way. Time advances only on request, so
 * delays such as the help's or the fill's are tested from both sides. The record in GameData links
 * the screens: pausing writes it, the menu offers it, and refusing it or losing the game erases
 * it. Buttons are reached by their index among a panel's items, so a change in their order breaks
 * these tests.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/events/EventDispatcher.h"
#include "engine/files/UserDefault.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/renderer/HeadlessRenderer.h"
#include "rules/BaseBlock.h"
#include "screens/GameScene.h"
#include "screens/MenuScene.h"
#include "screens/panels/ConfirmPanel.h"
#include "screens/panels/GameOverPanel.h"
#include "screens/panels/HelpPanel.h"
#include "screens/panels/PausePanel.h"

namespace {

constexpr const char* kButtonSound = "sounds/effect_button.wav";

// Where each landed block lies and its colour.
std::map<int, int> landedBlocks(GameBoard* board) {
    std::map<int, int> cells;
    for (const auto& [key, block] : board->getBlockMap()) {
        cells[key] = block->getColorIndex();
    }
    return cells;
}

using GameFlowTest = GameWorld;

TEST_F(GameFlowTest, FirstGameShowsHelpThenPausedGameGoesHomeAndContinuesWhereItStopped) {
    launch();
    ASSERT_NE(menu(), nullptr);
    tapPlay();
    ASSERT_NE(game(), nullptr);
    harness.advance(0.05f);
    EXPECT_EQ(openPanel<HelpPanel>(), nullptr) << "the help waits 0.1 s";
    harness.advance(0.1f);
    HelpPanel* help = openPanel<HelpPanel>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getShowMode(), HELP_SHOW_GAME);
    // The default is true, so reading false proves that the flag was really written and not merely
    // absent.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey(data_IsNeedHelp, true))
        << "the help flag is stored as cleared at once";
    harness.advance(1.0f);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_NONE) << "no piece falls before the help is closed";
    EXPECT_EQ(board()->getCurrentGroup(), nullptr);

    const std::vector<engine::MenuItem*> arrow = itemsIn(help);
    ASSERT_EQ(arrow.size(), 1u);
    tapNode(arrow[0]);
    harness.advance(0.3f);
    EXPECT_EQ(openPanel<HelpPanel>(), nullptr);
    ASSERT_EQ(board()->getGameState(), GAME_STATE_PLAYING);

    swipeDown();
    swipeDown();
    harness.advance(0.1f);
    // Recorded before the pause, as the state that the continued game has to bring back.
    const std::map<int, int> before = landedBlocks(board());
    ASSERT_FALSE(before.empty());
    // Drops the sounds made so far, so that the first one found below is the button's.
    harness.takeSounds();

    tapAt(pauseButtonPlace());
    PausePanel* pause = openPanel<PausePanel>();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PAUSE);
    EXPECT_TRUE(game()->getIsPaused());
    EXPECT_TRUE(GameData::getInstance()->isExistIncompleteGame());
    const std::vector<std::string> sounds = harness.takeSounds();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), kButtonSound);

    harness.advance(0.3f);
    const std::vector<engine::MenuItem*> pauseButtons = itemsIn(pause);
    ASSERT_EQ(pauseButtons.size(), 4u);  // continue, restart, home, sound
    tapNode(pauseButtons[2]);
    ASSERT_NE(dynamic_cast<MenuScene*>(scene()), nullptr);
    EXPECT_TRUE(GameData::getInstance()->isExistIncompleteGame()) << "going home keeps the stored game";

    tapPlay();
    ConfirmPanel* question = openPanel<ConfirmPanel>();
    ASSERT_NE(question, nullptr) << "a stored game is offered first";
    EXPECT_EQ(question->getMessageLabel()->getString(),
              RHTextManager::getInstance()->getStringByName("str_continue_game"));
    harness.advance(0.3f);
    const std::vector<engine::MenuItem*> answers = itemsIn(question);
    ASSERT_EQ(answers.size(), 2u);
    tapNode(answers[0]);
    ASSERT_NE(dynamic_cast<GameScene*>(scene()), nullptr);
    // Compared once on arrival and again after the start's delay, since starting play must not
    // clear or alter the restored blocks.
    EXPECT_EQ(landedBlocks(board()), before);
    harness.advance(0.15f);
    EXPECT_EQ(openPanel<HelpPanel>(), nullptr) << "the help comes on the first game only";
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(landedBlocks(board()), before);
}

// The game screen draws from two shared textures: however full the board, and while cleared rows
// break into particles, a frame costs at most four draw calls.
TEST_F(GameFlowTest, AFullBoardCostsAtMostFourDrawCallsAlsoWhileClearedRowsBreakIntoParticles) {
    helpAlreadySeen();
    auto* backend = dynamic_cast<engine::HeadlessBackend*>(engine::Director::getInstance()->getBackend());
    ASSERT_NE(backend, nullptr);
    // The renderer is installed before launch so that the screens draw into it. The backend takes
    // ownership, and the plain pointer fetched next is used to read the statistics of the latest
    // frame.
    backend->setRenderer(std::make_unique<engine::HeadlessRenderer>());
    engine::Renderer* renderer = backend->getRenderer();
    launch();
    tapPlay();
    harness.advance(0.2f);
    ASSERT_NE(board(), nullptr);
    // Rows 0 to 3 full, the rows above them up to 20 with one gap each.
    for (int y = 0; y <= 20; ++y) {
        for (int x = 0; x < 10; ++x) {
            // Rows 0 to 3 hold 10 blocks each and rows 4 to 20 hold 9, with the gap at x = y % 10,
            // so row 13 is open at column 3. That makes 40 + 153 = 193 blocks, which the lower
            // bound of 190 quads relies on.
            if (y < 4 || x != y % 10) {
                BaseBlock* block = BaseBlock::create();
                block->setXNum(x);
                block->setYNum(y);
                // Runs through the colours 1 to 7, so that neighbours differ and blocks of one
                // colour cannot account for a low number of draw calls.
                block->setColorIndex(1 + (x + y) % 7);
                board()->addABlock(block);
            }
        }
    }
    harness.frame();
    EXPECT_LE(renderer->getStats().drawCalls, 4u) << "a full board";
    EXPECT_GE(renderer->getStats().quads, 190u);

    board()->cleanUpFullRows();
    int framesWithParticles = 0;
    uint32_t most = 0;
    for (int frame = 0; frame < 60; ++frame) {
        harness.frame();
        int emitters = 0;
        for (engine::Node* child : board()->getChildren()) {
            // Counts the particle systems among the board's children, so that the maximum is taken
            // over frames in which particles exist.
            emitters += dynamic_cast<engine::ParticleSystem*>(child) != nullptr ? 1 : 0;
        }
        if (emitters > 0) {
            ++framesWithParticles;
            most = std::max(most, renderer->getStats().drawCalls);
        }
    }
    // Guards the check below: without particles the maximum would remain 0 and pass for no reason.
    EXPECT_GT(framesWithParticles, 10) << "the cleared rows broke into particles";
    EXPECT_LE(most, 4u);
}

TEST_F(GameFlowTest, LostGameOpensGameOverOnceErasesTheRecordAndStoresTheBest) {
    helpAlreadySeen();
    launch();
    tapPlay();
    harness.advance(0.15f);
    ASSERT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    swipeDown();
    tapAt(pauseButtonPlace());
    // The pause has stored a record. Without it, the check further down that losing erases the
    // record would prove nothing.
    ASSERT_TRUE(GameData::getInstance()->isExistIncompleteGame());
    harness.back();  // the pause panel continues the game
    harness.advance(0.3f);
    ASSERT_EQ(board()->getGameState(), GAME_STATE_PLAYING);

    ASSERT_TRUE(dropUntilOverflow());
    EXPECT_EQ(board()->getGameState(), GAME_STATE_OVER_ANIMATION) << "no advertisement is ready: no offer";
    // Read while the lost game is still on the board, to be compared with the stored best score
    // later.
    const int score = LevelData::getInstance()->getScore();
    ASSERT_GT(score, 0);
    harness.advance(2.0f);
    EXPECT_EQ(openPanel<GameOverPanel>(), nullptr);
    // The fill is still running after 2 s and is over after 3 s, so the panel has to open in
    // between.
    harness.advance(1.0f);
    ASSERT_EQ(board()->getGameState(), GAME_STATE_OVER);
    EXPECT_NE(openPanel<GameOverPanel>(), nullptr);
    EXPECT_TRUE(game()->getIsGameOver());
    harness.advance(1.0f);
    EXPECT_EQ(panelCount(), 1) << "the panel opens once while the state lasts";
    EXPECT_FALSE(GameData::getInstance()->isExistIncompleteGame());
    EXPECT_EQ(GameData::getInstance()->getHighScore(), score);
    // The default of -1 cannot equal a score above 0, so this shows that the best score reached
    // storage and not just memory.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(data_HighScore, -1), score);

    // Home, and the next Play starts a new game without a question.
    harness.advance(0.3f);
    const std::vector<engine::MenuItem*> overButtons = itemsIn(openPanel<GameOverPanel>());
    ASSERT_EQ(overButtons.size(), 2u);  // play again, home
    tapNode(overButtons[1]);
    ASSERT_NE(menu(), nullptr);
    tapPlay();
    EXPECT_EQ(panelCount(), 0);
    ASSERT_NE(game(), nullptr);
    // No question came up and the board is empty, so the lost game was not picked up again.
    EXPECT_TRUE(board()->getBlockMap().empty());
}

TEST_F(GameFlowTest, RestartFromPauseStartsANewGameWithoutHelpAndKeepsTheRecord) {
    helpAlreadySeen();
    launch();
    tapPlay();
    harness.advance(0.15f);
    swipeDown();
    swipeDown();
    harness.advance(0.1f);
    ASSERT_FALSE(board()->getBlockMap().empty());
    tapAt(pauseButtonPlace());
    // The record written by the pause, kept to compare after the restart.
    const std::string record = GameData::getInstance()->getInCompleteGame();
    ASSERT_FALSE(record.empty());
    harness.advance(0.3f);

    const std::vector<engine::MenuItem*> pauseButtons = itemsIn(openPanel<PausePanel>());
    ASSERT_EQ(pauseButtons.size(), 4u);
    tapNode(pauseButtons[1]);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    EXPECT_TRUE(board()->getBlockMap().empty());
    EXPECT_EQ(LevelData::getInstance()->getScore(), 0);
    EXPECT_FALSE(game()->getIsPaused());
    harness.advance(0.5f);
    EXPECT_EQ(panelCount(), 0) << "no help on a restart";
    // A restart leaves the stored game as it was. The record is not erased at this point.
    EXPECT_EQ(GameData::getInstance()->getInCompleteGame(), record);
}

TEST_F(GameFlowTest, RefusingToContinueErasesTheStoredGameAndStaysOnTheMenu) {
    // The record is put in place before launch, so the question appears without playing a game
    // first.
    GameData::getInstance()->setInCompleteGame("0=1=1=0-0-1#");
    launch();
    tapPlay();
    ConfirmPanel* question = openPanel<ConfirmPanel>();
    ASSERT_NE(question, nullptr);
    harness.advance(0.3f);
    // The second answer refuses. The menu stays and a further Play is needed to enter the game.
    tapNode(itemsIn(question)[1]);
    harness.advance(0.3f);
    EXPECT_NE(menu(), nullptr);
    EXPECT_FALSE(GameData::getInstance()->isExistIncompleteGame());
    EXPECT_EQ(panelCount(), 0);
    tapPlay();
    EXPECT_NE(game(), nullptr) << "the next Play asks nothing";
}

// Continue, pause, home, then Restart to the question and Play: the new game owes nothing to the old.
TEST_F(GameFlowTest, NewGameAfterRefusingToContinueStartsFromTheFirstNumbers) {
    helpAlreadySeen();
    // The first two numbers come back as the score 380 and the difficulty 5, which the assertions
    // below confirm. They differ from a new game's 0 and 1, so leftovers would be noticed.
    GameData::getInstance()->setInCompleteGame("380=5=45=0-0-1#");
    launch();
    tapPlay();
    harness.advance(0.3f);
    tapNode(itemsIn(openPanel<ConfirmPanel>())[0]);
    harness.advance(0.15f);
    ASSERT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    ASSERT_EQ(LevelData::getInstance()->getScore(), 380);
    ASSERT_EQ(LevelData::getInstance()->getDifficulty(), 5);

    tapAt(pauseButtonPlace());
    harness.advance(0.3f);
    tapNode(itemsIn(openPanel<PausePanel>())[2]);  // home
    ASSERT_NE(menu(), nullptr);
    tapPlay();
    harness.advance(0.3f);
    tapNode(itemsIn(openPanel<ConfirmPanel>())[1]);  // restart
    harness.advance(0.3f);
    ASSERT_FALSE(GameData::getInstance()->isExistIncompleteGame());
    tapPlay();
    harness.advance(0.15f);
    ASSERT_EQ(board()->getGameState(), GAME_STATE_PLAYING);

    // LevelData is a singleton that outlives the game screen, so the numbers of the continued game
    // stay in it unless a new game resets them. The labels are checked as well, since they are set
    // separately from the data.
    const LevelData* level = LevelData::getInstance();
    EXPECT_EQ(level->getScore(), 0);
    EXPECT_EQ(level->getDifficulty(), 1);
    EXPECT_EQ(level->getRemoveRowCount(), 0);
    EXPECT_EQ(level->getMoveARowTime(), 1.0f);
    EXPECT_FALSE(level->getIsRevived());
    EXPECT_EQ(game()->getScoreLabel()->getString(), "0");
    EXPECT_EQ(game()->getLevelLabel()->getString(), "1");
}

// A press on the pause or help button that begins during the fill and ends once the game-over panel
// is up, then the P key: the lost game stays lost under its one panel.
TEST_F(GameFlowTest, PressHeldThroughTheEndOfTheFillOpensNothingOverTheLostGame) {
    helpAlreadySeen();
    launch();
    tapPlay();
    harness.advance(0.15f);
    struct Button {
        const char* name;
        engine::Vec2 place;
    };
    // The second round relies on the first: the back key at its end starts a new game, which gives
    // the PLAYING state asserted at the top of the loop.
    for (const Button& button : {Button{"pause", pauseButtonPlace()}, Button{"help", helpButtonPlace()}}) {
        SCOPED_TRACE(button.name);
        ASSERT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
        ASSERT_TRUE(dropUntilOverflow());
        // The fill is still running after 2.3 s, and the game-over panel is up after a further 0.4
        // s, so the touch begins before the panel opens and ends after it.
        harness.advance(2.3f);
        ASSERT_EQ(board()->getGameState(), GAME_STATE_OVER_ANIMATION);
        harness.touchDown(button.place.x, button.place.y);
        harness.advance(0.4f);
        ASSERT_NE(openPanel<GameOverPanel>(), nullptr);
        harness.touchUp(button.place.x, button.place.y);
        harness.frame();
        engine::EventDispatcher* keys = engine::Director::getInstance()->getEventDispatcher();
        // The P key is tried as a second way to pause, while the game-over panel is open.
        keys->keyPressed(engine::KeyCode::P);
        keys->keyReleased(engine::KeyCode::P);
        harness.advance(1.0f);

        // One panel means that neither the pause panel nor the help came up beside the game-over
        // panel. The state must also stay OVER, since a pause followed by continuing would bring
        // the lost game back to life.
        EXPECT_EQ(panelCount(), 1);
        EXPECT_NE(openPanel<GameOverPanel>(), nullptr);
        EXPECT_FALSE(game()->getIsPaused());
        EXPECT_EQ(board()->getGameState(), GAME_STATE_OVER);
        EXPECT_EQ(board()->getCurrentGroup(), nullptr);

        // The back key reaches the game-over panel, which plays again.
        harness.back();
        harness.advance(0.5f);
        EXPECT_EQ(panelCount(), 0);
        EXPECT_FALSE(game()->getIsGameOver());
    }
}

}  // namespace
