#include <algorithm>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "engine/events/EventDispatcher.h"

namespace {

constexpr const char* kMenuBackLine = "=========>>>>>>>> on layer key back";

// A finger or key that went down before the game, the scene or the panel on top changed acts on
// nothing when it comes up.
class HeldInputFlowTest : public GameWorld {
protected:
    void startPlaying() {
        helpAlreadySeen();
        launch();
        tapPlay();
        harness.advance(0.15f);
        ASSERT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    }

    // Plays the game to its game-over panel, the given finger going down during the fill.
    void loseWithFingerDownAt(const engine::Vec2& place) {
        ASSERT_TRUE(dropUntilOverflow());
        harness.advance(2.3f);
        ASSERT_EQ(board()->getGameState(), GAME_STATE_OVER_ANIMATION);
        harness.touchDown(place.x, place.y);
        harness.advance(0.4f);
        ASSERT_NE(openPanel<GameOverPanel>(), nullptr);
    }
    void lose() {
        ASSERT_TRUE(dropUntilOverflow());
        harness.advance(3.0f);
        ASSERT_NE(openPanel<GameOverPanel>(), nullptr);
    }

    static engine::EventDispatcher* keys() { return engine::Director::getInstance()->getEventDispatcher(); }
    static long count(const std::vector<std::string>& log, const std::string& line) {
        return std::count(log.begin(), log.end(), line);
    }
};

// The back key plays again while the finger that pressed a button of the lost game stays down; the
// button's release comes in the new game.
TEST_F(HeldInputFlowTest, ButtonPressedInTheFillDoesNothingInTheNextGame) {
    startPlaying();
    struct Button {
        const char* name;
        engine::Vec2 place;
    };
    for (const Button& button : {Button{"pause", pauseButtonPlace()}, Button{"help", helpButtonPlace()}}) {
        SCOPED_TRACE(button.name);
        loseWithFingerDownAt(button.place);
        harness.back();
        harness.advance(0.3f);
        ASSERT_EQ(panelCount(), 0);
        ASSERT_EQ(board()->getGameState(), GAME_STATE_PLAYING);

        harness.touchUp(button.place.x, button.place.y);
        harness.frame();
        EXPECT_EQ(panelCount(), 0);
        EXPECT_FALSE(game()->getIsPaused());
        EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    }
    // A press made in the new game still works.
    tapAt(pauseButtonPlace());
    EXPECT_NE(openPanel<PausePanel>(), nullptr);
}

// A swipe under way when P pauses the game: the pause takes it, and lifting the finger after the game
// went on neither moves the piece nor leaves the board falling fast.
TEST_F(HeldInputFlowTest, SwipeHeldThroughAPauseDoesNothingAfterIt) {
    startPlaying();
    const auto swipeRightThroughAPause = [this] {
        harness.touchDown(300, 700);
        harness.touchMove(400, 700);
        keys()->keyPressed(engine::KeyCode::P);
        keys()->keyReleased(engine::KeyCode::P);
        harness.frame();
        ASSERT_NE(openPanel<PausePanel>(), nullptr);
        harness.advance(0.3f);
        harness.back();
        harness.advance(0.3f);
        ASSERT_EQ(panelCount(), 0);
        ASSERT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    };

    const int column = board()->getCurrentGroup()->getXNum();
    swipeRightThroughAPause();
    harness.touchUp(400, 700);
    harness.frame();
    EXPECT_EQ(board()->getCurrentGroup()->getXNum(), column);

    swipeRightThroughAPause();
    harness.advance(0.7f);
    EXPECT_FALSE(board()->getIsSpeedUp()) << "the held finger no longer counts as a hold";
    harness.touchUp(400, 700);
    harness.frame();
}

// The back key pressed under one panel and let go after a tap changed what is on screen.
TEST_F(HeldInputFlowTest, BackKeyPressedBeforeAChangeIsLetGoWithoutActing) {
    startPlaying();
    lose();

    // Under the game-over panel, then Play Again tapped: the release would pause the new game.
    keys()->keyPressed(engine::KeyCode::BACK);
    tapNode(itemsIn(openPanel<GameOverPanel>())[0]);
    harness.advance(0.3f);
    ASSERT_EQ(panelCount(), 0);
    keys()->keyReleased(engine::KeyCode::BACK);
    harness.frame();
    EXPECT_EQ(panelCount(), 0);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);

    // Under the pause panel, then Home tapped: the release would ask the menu's exit question.
    tapAt(pauseButtonPlace());
    harness.advance(0.3f);
    keys()->keyPressed(engine::KeyCode::BACK);
    tapNode(itemsIn(openPanel<PausePanel>())[2]);
    ASSERT_NE(menu(), nullptr);
    harness.takeLog();
    keys()->keyReleased(engine::KeyCode::BACK);
    harness.frame();
    EXPECT_EQ(count(harness.takeLog(), kMenuBackLine), 0);

    // A press and release on the menu itself still ask.
    harness.back();
    EXPECT_EQ(count(harness.takeLog(), kMenuBackLine), 1);
}

}  // namespace
