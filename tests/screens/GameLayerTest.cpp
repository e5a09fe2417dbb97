#include <cmath>
#include <string>
#include <vector>

#include "../flows/GameWorld.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/ui/Menu.h"

namespace {

using engine::Vec2;

// The row of control buttons under the board, if the screen has one.
engine::Menu* buttonRow(GameLayer* layer) {
    // The row is recognised by its four children alone, so another menu of four placed earlier on
    // the layer would be taken for it.
    for (engine::Node* child : layer->getChildren()) {
        auto* menu = dynamic_cast<engine::Menu*>(child);
        if (menu != nullptr && menu->getChildrenCount() == 4) {
            return menu;
        }
    }
    return nullptr;
}

class GameLayerTest : public GameWorld {
protected:
    explicit GameLayerTest(const engine::testing::HarnessOptions& options = {}) : GameWorld(options) {}

    // The game screen with a game running.
    void play() {
        helpAlreadySeen();
        launch();
        tapPlay();
        harness.advance(0.15f);
        // A failed ASSERT in a helper leaves the helper, not the test that called it, so a test
        // goes on after this fails.
        ASSERT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    }
};

struct Shape {
    engine::Size window;
    bool hasButtonRow;
};

class ButtonRowTest : public GameLayerTest, public ::testing::WithParamInterface<Shape> {
protected:
    // Static because it supplies the argument of the base constructor, at a time when no member
    // function of the object may be called yet. GetParam() is static too.
    static engine::testing::HarnessOptions shaped() {
        engine::testing::HarnessOptions options;
        options.screenWidth = static_cast<int>(GetParam().window.width);
        options.screenHeight = static_cast<int>(GetParam().window.height);
        return options;
    }
    ButtonRowTest() : GameLayerTest(shaped()) {}
};

TEST_P(ButtonRowTest, TallScreensGetTheRowUnderTheBoardAndTheBoardSitsAtTheTop) {
    play();
    const engine::Size win = window();
    const engine::Size boardSize = board()->getContentSize();
    EXPECT_FLOAT_EQ(board()->getPosition().x, 0);
    // The position is the board's lower-left corner, so a board that touches the top edge starts
    // at the height the window leaves below it.
    EXPECT_NEAR(board()->getPosition().y, win.height - boardSize.height, 0.01);
    engine::Menu* row = buttonRow(game());
    // One comparison covers both directions: a row on a short screen fails just like a missing row
    // on a tall one. The short cases then end at the return below.
    ASSERT_EQ(row != nullptr, GetParam().hasButtonRow);
    if (row == nullptr) {
        return;
    }
    const float y0 = win.height - boardSize.height;
    EXPECT_FLOAT_EQ(row->getPosition().x, win.width / 2);
    // The row is placed a tenth of the window width below the board, which is 75 in these windows
    // of 750.
    EXPECT_NEAR(row->getPosition().y, y0 - 0.1f * win.width, 0.01);
    const std::vector<engine::Node*>& items = row->getChildren();
    for (size_t i = 1; i < items.size(); ++i) {
        // Measured from edge to edge, so the gap does not depend on how wide the buttons are.
        const float gap = items[i]->getBoundingBox().getMinX() - items[i - 1]->getBoundingBox().getMaxX();
        EXPECT_NEAR(gap, 0.05f * win.width, 0.01) << "between buttons " << i - 1 << " and " << i;
    }
}

// At a width of 750 the row appears somewhere between the heights 1500 and 1620; these cases pin
// the limit no closer than that.
INSTANTIATE_TEST_SUITE_P(Shapes, ButtonRowTest,
                         ::testing::Values(Shape{{750, 1334}, false}, Shape{{750, 1500}, false},
                                           Shape{{750, 1620}, true}, Shape{{750, 1800}, true}));

class TallScreenTest : public GameLayerTest {
protected:
    static engine::testing::HarnessOptions tall() {
        engine::testing::HarnessOptions options;
        // The smaller of the two heights that have the row in the Shapes cases; the width stays at
        // the harness default.
        options.screenHeight = 1620;
        return options;
    }
    TallScreenTest() : GameLayerTest(tall()) {}

    // These two numbers tell a step from a drop: a step changes x by one, a drop adds the four
    // blocks of the piece to landed.
    struct PieceState {
        int x;
        size_t landed;
    };
    PieceState piece() { return {board()->getCurrentGroup()->getXNum(), board()->getBlockMap().size()}; }
};

TEST_F(TallScreenTest, RowButtonsStepOncePerPressAndNeverStartAGestureOrTheHold) {
    play();
    engine::Menu* row = buttonRow(game());
    ASSERT_NE(row, nullptr);
    // Items come in row order: 0 steps left, 1 steps right and 3 drops the piece.
    const std::vector<engine::MenuItem*> buttons = itemsIn(row);
    ASSERT_EQ(buttons.size(), 4u);

    const PieceState start = piece();
    // Empties the list of sounds, so that the next take holds just what the press caused.
    harness.takeSounds();
    tapNode(buttons[1]);
    EXPECT_EQ(piece().x, start.x + 1);
    // The row steers like a gesture: the piece's own sound, no button click.
    EXPECT_EQ(harness.takeSounds(), std::vector<std::string>{"sounds/effect_move.wav"});
    tapNode(buttons[0]);
    tapNode(buttons[0]);
    // One step right and two left leave the piece one column left of where it started.
    EXPECT_EQ(piece().x, start.x - 1);

    // Held for a second: no fast fall, and lifting it presses it once.
    const Vec2 left = centreOf(buttons[0]);
    harness.touchDown(left.x, left.y);
    harness.advance(1.0f);
    EXPECT_FALSE(board()->getIsSpeedUp());
    EXPECT_EQ(piece().x, start.x - 1);
    harness.touchUp(left.x, left.y);
    EXPECT_EQ(piece().x, start.x - 2);

    tapNode(buttons[3]);
    EXPECT_EQ(piece().landed, start.landed + 4) << "down drops the piece";
}

TEST_F(GameLayerTest, PlatesAndButtonsSitBesideTheBoard) {
    play();
    const engine::Size win = window();
    const engine::Size boardSize = board()->getContentSize();
    // Middle of the strip between the board's right edge and the window's. The board starts at x =
    // 0, so a board 500 wide in a window of 750 would give 625.
    const float x1 = win.width - (win.width - boardSize.width) / 2;
    const float y0 = win.height - boardSize.height;
    // The plates are reached through the labels they carry. The anchor for the next piece is
    // measured from the plate that holds the score.
    engine::Node* nextPlate = game()->getScoreLabel()->getParent();
    engine::Node* levelPlate = game()->getLevelLabel()->getParent();
    EXPECT_NEAR(nextPlate->getPosition().x, x1, 0.01);
    EXPECT_NEAR(nextPlate->getPosition().y, y0 + 0.6f * boardSize.height, 0.01);
    EXPECT_NEAR(levelPlate->getPosition().y, y0 + 0.25f * boardSize.height, 0.01);
    const Vec2 anchor = game()->getNextBlockAnchor();
    EXPECT_NEAR(anchor.y, nextPlate->getPosition().y - 0.2f * nextPlate->getContentSize().height, 0.01);

    // The two small buttons answer where they are drawn; the help during play stores the game.
    swipeDown();
    // Landing a piece stores nothing, so the record found after the tap comes from opening the
    // help.
    ASSERT_FALSE(GameData::getInstance()->isExistIncompleteGame());
    tapAt(helpButtonPlace());
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PAUSE);
    EXPECT_NE(openPanel<HelpPanel>(), nullptr);
    EXPECT_TRUE(GameData::getInstance()->isExistIncompleteGame());
}

// A continued game brings its numbers with it.
TEST_F(GameLayerTest, LabelsShowTheLevelDataAsSoonAsTheScreenEnters) {
    helpAlreadySeen();
    // The first two fields come back in the labels below: 1234 as the score and 4 as the level.
    GameData::getInstance()->setInCompleteGame("1234=4=31=0-0-1#");
    launch();
    tapPlay();
    harness.advance(0.3f);
    ASSERT_NE(openPanel<ConfirmPanel>(), nullptr);
    tapNode(itemsIn(openPanel<ConfirmPanel>())[0]);  // continue
    ASSERT_NE(game(), nullptr);
    LevelData* level = LevelData::getInstance();
    EXPECT_EQ(game()->getLevelLabel()->getString(), "4") << "the level shown is the difficulty";
    EXPECT_EQ(game()->getScoreLabel()->getString(), "1234");

    level->setScore(1240);
    level->dataChanged();
    EXPECT_EQ(game()->getScoreLabel()->getString(), "1240");
}

TEST_F(GameLayerTest, PreviewShowsTheBoardsNextPieceCentredOnTheAnchorAndFollowsTheDeal) {
    play();
    BaseBlockGroup* next = board()->getNextGroup();
    ASSERT_EQ(game()->getPreviewGroup(), next);
    EXPECT_EQ(next->getParent(), game());
    EXPECT_FLOAT_EQ(next->getScale(), 0.8f);
    const Vec2 anchor = game()->getNextBlockAnchor();
    // Blocks are 42 wide and drawn at 0.8, so a piece 3 blocks wide measures 3 * 42 * 0.8 = 100.8
    // and its left edge lies 50.4 to the left of the anchor. The vertical check works the same way
    // with the height in blocks.
    EXPECT_NEAR(next->getPosition().x, anchor.x - next->getXBlockCount() * 42 * 0.8f / 2, 0.01);
    EXPECT_NEAR(next->getPosition().y, anchor.y - next->getYBlockCount() * 42 * 0.8f / 2, 0.01);

    swipeDown();
    ASSERT_NE(board()->getNextGroup(), next);
    // The preview is not required to follow within the drop itself; it gets about three frames at
    // 60 a second.
    harness.advance(0.05f);
    EXPECT_EQ(game()->getPreviewGroup(), board()->getNextGroup());
    EXPECT_EQ(board()->getNextGroup()->getParent(), game());

    // A null group is accepted and empties the preview.
    game()->setNextBlockGroup(nullptr);
    EXPECT_EQ(game()->getPreviewGroup(), nullptr);
}

// What one gesture did to the falling piece.
enum class Effect { ROTATE, RIGHT, LEFT, DROP, NOTHING };

// One touch: down at the start, the moves in order, then up at the end. Without moves it goes
// straight from down to up. Positive y points up, so {0, 40} belongs to an upward swipe.
struct Gesture {
    const char* name;
    std::vector<Vec2> moves;  // reported locations, relative to where the touch began
    Vec2 end;
    Effect effect;
};

class GestureTest : public GameLayerTest, public ::testing::WithParamInterface<Gesture> {};

TEST_P(GestureTest, OneGestureMakesOneMove) {
    play();
    // A piece 3 wide and 2 high that turns into 2 by 3, away from the walls.
    BaseBlockGroup* piece = BlockGroupFactory::createBlockGroupOfType(BLOCK_GROUP_TYPE_CENTER_BULGE);
    // Takes the place of the piece that was dealt, so the shape and the room around it are the
    // same in every case.
    board()->addANewBlockGroup(piece);
    const int x = piece->getXNum();
    const int width = piece->getXBlockCount();
    const size_t landed = board()->getBlockMap().size();

    const Vec2 start(300, 600);
    harness.touchDown(start.x, start.y);
    for (const Vec2& move : GetParam().moves) {
        harness.touchMove(start.x + move.x, start.y + move.y);
    }
    // The lift has a location of its own, which may differ from the last move: SwipeLeft moves to
    // -30 and lifts at -60.
    harness.touchUp(start.x + GetParam().end.x, start.y + GetParam().end.y);

    BaseBlockGroup* now = board()->getCurrentGroup();
    switch (GetParam().effect) {
        case Effect::ROTATE:
            // One turn makes the width 2 and a second would make it 3 again, so this also rules
            // out a double rotation.
            EXPECT_EQ(now->getXBlockCount(), 2);
            EXPECT_EQ(now->getXNum(), x);
            break;
        case Effect::RIGHT:
        case Effect::LEFT:
            // Comparing with exactly one column catches a swipe that steps more than once, which
            // the 300 of LongSwipeMovesOneCell would otherwise invite.
            EXPECT_EQ(now->getXNum(), x + (GetParam().effect == Effect::RIGHT ? 1 : -1));
            EXPECT_EQ(now->getXBlockCount(), width);
            break;
        case Effect::DROP:
            // The current piece may already be the next one here, so the drop is judged by the
            // landed blocks alone.
            EXPECT_EQ(board()->getBlockMap().size(), landed + 4);
            break;
        case Effect::NOTHING:
            // The same piece, column and width exclude a drop, a step and a turn.
            EXPECT_EQ(now, piece);
            EXPECT_EQ(now->getXNum(), x);
            EXPECT_EQ(now->getXBlockCount(), width);
            break;
    }
    if (GetParam().effect != Effect::DROP) {
        EXPECT_EQ(board()->getBlockMap().size(), landed);
    }
}

// A touch that ends less than 16 from its start is a tap. The distance is taken along the straight
// line: (12, -12) is about 17 long and counts as a swipe though neither axis reaches 16. One step
// back of 15 or 20 cancels the gesture, while steps of 10 do not, even several in a row; the end
// point then decides, so (20, 0) goes right and (-20, 0) goes left.
INSTANTIATE_TEST_SUITE_P(
    Gestures, GestureTest,
    ::testing::Values(
        Gesture{"TapJustShortOf16Rotates", {}, {15.9f, 0}, Effect::ROTATE},
        Gesture{"SixteenIsASwipe", {}, {16, 0}, Effect::RIGHT},
        Gesture{"DiagonalTieAtTheEndIsHorizontal", {}, {12, -12}, Effect::RIGHT},
        Gesture{"SwipeLeft", {{-30, 5}}, {-60, 5}, Effect::LEFT},
        Gesture{"SwipeDownDrops", {{0, -40}}, {3, -80}, Effect::DROP},
        Gesture{"SwipeUpRotates", {{0, 40}}, {-3, 80}, Effect::ROTATE},
        Gesture{"LongSwipeMovesOneCell", {{100, 0}, {200, 0}}, {300, 0}, Effect::RIGHT},
        Gesture{"TurnBackStepOf20Cancels", {{60, 0}, {40, 0}}, {40, 0}, Effect::NOTHING},
        Gesture{"TurnBackStepOf15Cancels", {{60, 0}, {45, 0}}, {45, 0}, Effect::NOTHING},
        Gesture{"SlowStepsBackDoNotCancel",
                {{60, 0}, {50, 0}, {40, 0}, {30, 0}, {20, 0}},
                {20, 0},
                Effect::RIGHT},
        Gesture{"SlowStepsBackPastTheStartActOnTheEnd",
                {{20, 0}, {10, 0}, {0, 0}, {-10, 0}, {-20, 0}},
                {-20, 0},
                Effect::LEFT},
        // (+20, -20) so far is judged on the vertical axis, where the step (-20, -20) goes along.
        Gesture{"TieDuringAMoveIsVertical", {{40, 0}, {20, -20}}, {20, -20}, Effect::RIGHT}),
    [](const ::testing::TestParamInfo<Gesture>& info) { return std::string(info.param.name); });

TEST_F(GameLayerTest, HoldingGivesFastFallAndLiftingThenDoesNothing) {
    play();
    BaseBlockGroup* piece = board()->getCurrentGroup();
    const int x = piece->getXNum();
    const int y = piece->getYNum();
    harness.touchDown(300, 600);
    // Not fast yet after 0.4 s, but fast after 0.65 s in all, so the hold has to take effect
    // between the two.
    harness.advance(0.4f);
    EXPECT_FALSE(board()->getIsSpeedUp());
    harness.advance(0.25f);
    ASSERT_TRUE(board()->getIsSpeedUp());
    const int fastFrom = board()->getCurrentGroup()->getYNum();
    harness.advance(0.2f);
    // Row numbers shrink as the piece falls, so three rows further down is fastFrom - 3 or less.
    EXPECT_LE(board()->getCurrentGroup()->getYNum(), fastFrom - 3) << "one row a tick";
    EXPECT_LT(board()->getCurrentGroup()->getYNum(), y);

    harness.touchMove(360, 600);
    // Ending 100 to the right would be a swipe and move the piece one column, had the fast fall
    // not come first.
    harness.touchUp(400, 600);
    EXPECT_FALSE(board()->getIsSpeedUp());
    EXPECT_EQ(board()->getCurrentGroup(), piece);
    EXPECT_EQ(board()->getCurrentGroup()->getXNum(), x) << "the swipe after a fast fall does nothing";
}

TEST_F(GameLayerTest, DesktopKeysSteerLikeTheButtonsAndPPauses) {
    play();
    engine::EventDispatcher* keys = engine::Director::getInstance()->getEventDispatcher();
    const auto tapKey = [keys](engine::KeyCode key) {
        keys->keyPressed(key);
        keys->keyReleased(key);
    };
    // Each key as a press and its release at once; holding them is for the key flows.
    struct Case {
        engine::KeyCode key;
        const char* what;
    };
    for (const Case& c :
         {Case{engine::KeyCode::SPACE, "Space drops"}, Case{engine::KeyCode::PAD_B, "B drops"}}) {
        SCOPED_TRACE(c.what);
        BaseBlockGroup* piece = BlockGroupFactory::createBlockGroupOfType(BLOCK_GROUP_TYPE_CENTER_BULGE);
        board()->addANewBlockGroup(piece);
        const int x = piece->getXNum();
        tapKey(engine::KeyCode::RIGHT_ARROW);
        tapKey(engine::KeyCode::RIGHT_ARROW);
        tapKey(engine::KeyCode::LEFT_ARROW);
        EXPECT_EQ(piece->getXNum(), x + 1);
        tapKey(engine::KeyCode::UP_ARROW);
        EXPECT_EQ(piece->getXBlockCount(), 2);
        tapKey(engine::KeyCode::PAD_A);
        EXPECT_EQ(piece->getXBlockCount(), 3) << "A turns too";
        tapKey(engine::KeyCode::ENTER);
        EXPECT_EQ(board()->getCurrentGroup(), piece) << "Enter is for panels and menus";
        const size_t landed = board()->getBlockMap().size();
        tapKey(c.key);
        EXPECT_EQ(board()->getBlockMap().size(), landed + 4);
    }

    tapKey(engine::KeyCode::P);
    harness.frame();
    ASSERT_NE(openPanel<PausePanel>(), nullptr);
    BaseBlockGroup* paused = board()->getCurrentGroup();
    const int pausedX = paused->getXNum();
    tapKey(engine::KeyCode::LEFT_ARROW);
    tapKey(engine::KeyCode::P);
    harness.frame();
    EXPECT_EQ(paused->getXNum(), pausedX) << "the keys go to the panel, not the piece";
    EXPECT_EQ(panelCount(), 1);
}

}  // namespace
