#include <string>
#include <vector>

#include "GameWorld.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/InputEvent.h"

namespace {

using engine::KeyCode;

// The desktop's keys held down in a game, time moving frame by frame: what they do comes from game
// time, and the only inputs are their presses and releases.
class HeldKeysFlowTest : public GameWorld {
protected:
    void SetUp() override {
        helpAlreadySeen();
        launch();
        tapPlay();
        harness.advance(0.15f);
        ASSERT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
        // Every input as it enters the engine, where the recorder takes it down.
        keys()->setInputFilter([this](const engine::InputEvent& input) {
            inputs.push_back(input);
            return true;
        });
    }
    void TearDown() override { keys()->setInputFilter(nullptr); }

    static engine::EventDispatcher* keys() { return engine::Director::getInstance()->getEventDispatcher(); }

    // A one-block piece in the given column of the top row, far from landing.
    static BaseBlockGroup* dotAt(int column) {
        BaseBlockGroup* dot = BlockGroupFactory::createBlockGroupOfType(BLOCK_GROUP_TYPE_DOT);
        board()->addANewBlockGroup(dot);
        board()->moveCurrentBlockToGrid(column, GameBoard::TOP_ROW);
        return dot;
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            harness.frame();
        }
    }

    std::vector<engine::InputEvent> inputs;
};

// Held, a sideways key moves at once, again 0.17 s later and then every 0.05 s (frames of 1/60 s:
// after the 11th frame and every third one after it), and not once more after its release.
TEST_F(HeldKeysFlowTest, ASidewaysKeyHeldRepeatsByGameTimeAndStopsOnRelease) {
    struct Case {
        int framesHeld;
        int moves;
    };
    for (const Case& c :
         {Case{1, 1}, Case{10, 1}, Case{11, 2}, Case{13, 2}, Case{14, 3}, Case{20, 5}, Case{26, 7}}) {
        SCOPED_TRACE(std::to_string(c.framesHeld) + " frames");
        for (const KeyCode key : {KeyCode::RIGHT_ARROW, KeyCode::LEFT_ARROW}) {
            const bool right = key == KeyCode::RIGHT_ARROW;
            BaseBlockGroup* dot = dotAt(right ? 0 : GameBoard::COLUMN_COUNT - 1);
            const int start = dot->getXNum();
            inputs.clear();
            keys()->keyPressed(key);
            frames(c.framesHeld);
            keys()->keyReleased(key);
            frames(30);
            EXPECT_EQ(right ? dot->getXNum() - start : start - dot->getXNum(), c.moves)
                << (right ? "right" : "left");
            const std::vector<engine::InputEvent> pressAndRelease = {
                {engine::InputEvent::Kind::KEY_PRESSED, engine::Vec2(), key},
                {engine::InputEvent::Kind::KEY_RELEASED, engine::Vec2(), key}};
            EXPECT_EQ(inputs, pressAndRelease) << "the repeats are the game's, not inputs";
        }
    }
}

// The key pressed last steers; letting go of the other one does not stop it.
TEST_F(HeldKeysFlowTest, TheSidewaysKeyPressedLastTakesOver) {
    BaseBlockGroup* dot = dotAt(4);
    keys()->keyPressed(KeyCode::RIGHT_ARROW);
    frames(5);
    keys()->keyPressed(KeyCode::LEFT_ARROW);
    EXPECT_EQ(dot->getXNum(), 4) << "one right, one left";
    frames(5);
    keys()->keyReleased(KeyCode::RIGHT_ARROW);
    frames(6);
    EXPECT_EQ(dot->getXNum(), 3) << "the left key's first repeat is 0.17 s after its press";
    frames(3);
    EXPECT_EQ(dot->getXNum(), 2);
    keys()->keyReleased(KeyCode::LEFT_ARROW);
    frames(20);
    EXPECT_EQ(dot->getXNum(), 2);
}

// Down held is the long press: after 0.5 s of board time the piece falls a row each step, and the
// release brings back the level's speed at once.
TEST_F(HeldKeysFlowTest, DownHeldFallsFastAsTheLongPressDoesUntilReleased) {
    BaseBlockGroup* dot = dotAt(4);
    const float interval = LevelData::getInstance()->getMoveARowTime();
    ASSERT_GT(interval, 0.5f) << "the first level falls slower than the hold takes";
    keys()->keyPressed(KeyCode::DOWN_ARROW);
    harness.advance(0.45f);
    EXPECT_FALSE(board()->getIsSpeedUp());
    EXPECT_EQ(dot->getYNum(), GameBoard::TOP_ROW);
    harness.advance(0.15f);
    ASSERT_TRUE(board()->getIsSpeedUp());
    const int fast = dot->getYNum();
    harness.advance(0.5f);
    EXPECT_EQ(fast - dot->getYNum(), 10) << "a row each 0.05-s step";
    EXPECT_EQ(board()->getCurrentGroup(), dot) << "still falling";

    keys()->keyReleased(KeyCode::DOWN_ARROW);
    EXPECT_FALSE(board()->getIsSpeedUp());
    const int released = dot->getYNum();
    harness.advance(interval - 0.1f);
    EXPECT_EQ(dot->getYNum(), released) << "the level's speed again";
    EXPECT_EQ(inputs.size(), 2u);
}

// A key held while a panel comes in front stops acting, as a held finger does, and its release after
// the panel has gone does nothing.
TEST_F(HeldKeysFlowTest, KeysHeldWhenAPanelOpensAreLetGo) {
    BaseBlockGroup* dot = dotAt(4);
    keys()->keyPressed(KeyCode::RIGHT_ARROW);
    keys()->keyPressed(KeyCode::DOWN_ARROW);
    frames(2);
    keys()->keyPressed(KeyCode::P);
    keys()->keyReleased(KeyCode::P);
    harness.frame();
    ASSERT_NE(openPanel<PausePanel>(), nullptr);
    harness.advance(0.3f);
    harness.back();
    harness.advance(0.3f);
    ASSERT_EQ(panelCount(), 0);
    ASSERT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    const int column = dot->getXNum();
    harness.advance(0.7f);
    EXPECT_EQ(dot->getXNum(), column) << "no more repeats";
    EXPECT_FALSE(board()->getIsSpeedUp()) << "the held Down no longer counts as a hold";
    keys()->keyReleased(KeyCode::RIGHT_ARROW);
    keys()->keyReleased(KeyCode::DOWN_ARROW);
    harness.frame();
    EXPECT_EQ(dot->getXNum(), column);

    // Pressed again, they act again.
    keys()->keyPressed(KeyCode::RIGHT_ARROW);
    keys()->keyReleased(KeyCode::RIGHT_ARROW);
    EXPECT_EQ(dot->getXNum(), column + 1);
}

// The game screen takes every finger for its gestures, wherever it goes down; but one that goes down
// in the bars beside the picture does nothing however it moves. One that goes down on the picture may
// end beyond it.
TEST_F(HeldKeysFlowTest, APressThatStartsInABarDoesNothing) {
    BaseBlockGroup* piece = BlockGroupFactory::createBlockGroupOfType(BLOCK_GROUP_TYPE_CENTER_BULGE);
    board()->addANewBlockGroup(piece);
    const int column = piece->getXNum();
    const int width = piece->getXBlockCount();
    const float right = window().width;

    harness.tap(-30, 700);  // a tap would turn the piece
    harness.frame();
    harness.touchDown(right + 30, 700);  // a swipe left would move it
    harness.touchMove(right - 100, 700);
    harness.touchUp(right - 200, 700);
    harness.frame();
    harness.touchDown(300, -20);  // a long press would make it fall fast
    harness.advance(0.7f);
    EXPECT_FALSE(board()->getIsSpeedUp());
    harness.touchUp(300, 500);
    EXPECT_EQ(piece->getXNum(), column);
    EXPECT_EQ(piece->getXBlockCount(), width);

    harness.touchDown(right - 100, 700);
    harness.touchUp(right + 30, 700);
    EXPECT_EQ(piece->getXNum(), column + 1) << "a swipe that ends in the bar still counts";
}

}  // namespace
