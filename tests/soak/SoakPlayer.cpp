/*
 * Plays the game by itself from a seed: choose() looks at what is on screen and picks one input,
 * and apply() turns it into touches, key events or calls of the Java side. The caller alternates
 * the two and then runs input.frames frames, the first of which delivers whatever was queued last.
 * Advertisement events are considered first, then open panels, then the menu or the board, where
 * steer() keeps its plan for the current piece from one call to the next. Random choices share one
 * generator, so adding, dropping or reordering a draw changes the whole run of a seed.
 */
#include "SoakPlayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/MenuItem.h"
#include "platform/PlatformHandler.h"
#include "platform/RHAdManager.h"
#include "rules/BaseBlockGroup.h"
#include "rules/GameBoard.h"
#include "screens/game/GameLayer.h"
#include "screens/panels/ConfirmPanel.h"

namespace {

constexpr int kRewardTagWaiting = RHAdManager::kReviveRewardTag;  // a revive advertisement awaits its answer

engine::InputEvent touch(engine::InputEvent::Kind kind, float x, float y) {
    engine::InputEvent input;
    input.kind = kind;
    input.location = engine::Vec2(x, y);
    return input;
}

engine::InputEvent key(engine::InputEvent::Kind kind, engine::KeyCode code) {
    engine::InputEvent input;
    input.kind = kind;
    input.key = code;
    return input;
}

}  // namespace

std::string describe(const SoakInput& input) {
    // The kind's value is the index, so the names must stay in the order of SoakInput::Kind and
    // cover each of its values.
    static const char* names[] = {"wait", "tap", "swipe", "back", "ad-ready", "ad-answer"};
    char text[160];
    std::snprintf(text, sizeof text, "%s x=%.0f y=%.0f dx=%.0f dy=%.0f flag=%d frames=%d",
                  names[int(input.kind)], input.x, input.y, input.dx, input.dy, int(input.flag),
                  input.frames);
    return text;
}

// The centre is read now and stored as plain coordinates, so the input holds no pointer to the
// node and can still be described once the node is gone.
SoakInput SoakPlayer::tapOn(const engine::Node* node, int frames) {
    SoakInput input;
    input.kind = SoakInput::Kind::Tap;
    const engine::Vec2 centre = SoakWorld::centreOf(node);
    input.x = centre.x;
    input.y = centre.y;
    input.frames = frames;
    return input;
}

// Steering on the board: mostly sideways swipes and drops, some taps to turn.
SoakInput SoakPlayer::onBoard() {
    GameBoard* board = SoakWorld::board();
    const engine::Vec2 origin = board->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Size size = board->getContentSize();
    SoakInput input;
    // The start keeps clear of the board's edges: on a board 600 wide whose origin is at x 75, it
    // falls between 135 and 615.
    input.x = origin.x + between(0.1f, 0.9f) * size.width;
    input.y = origin.y + between(0.2f, 0.8f) * size.height;
    input.frames = 1 + int(pick(6));
    // One in five is a tap and two in five are sideways swipes; the default takes the remaining
    // values, 3 and 4, as swipes down.
    switch (pick(5)) {
        case 0:
            input.kind = SoakInput::Kind::Tap;
            break;
        case 1:
        case 2:
            input.kind = SoakInput::Kind::Swipe;
            // At least 40 sideways against at most 15 up or down keeps the swipe clearly
            // horizontal.
            input.dx = (chance(0.5) ? -1.0f : 1.0f) * between(40, 300);
            input.dy = between(-15, 15);
            break;
        default:
            input.kind = SoakInput::Kind::Swipe;
            input.dy = -between(100, 200);
            break;
    }
    return input;
}

SoakInput SoakPlayer::steer() {
    GameBoard* board = SoakWorld::board();
    const BaseBlockGroup* piece = board->getCurrentGroup();
    SoakInput wait;
    wait.frames = 2;
    if (piece == nullptr) {
        return wait;
    }
    // Another address means a new piece, and its plan is made once: whether to steer at all (seven
    // in ten), zero to three turns, and the target column. _steered is only compared, never
    // followed, so it may outlast its piece.
    if (piece != _steered) {
        _steered = piece;
        _steering = chance(0.7);
        _turnsLeft = int(pick(4));
        _lastColumn = -1;
        // The lowest column, the first of equals from a random side.
        int heights[GameBoard::COLUMN_COUNT] = {};
        // A block's key is row * COLUMN_COUNT + column, counting rows from 0. Key 2 * COLUMN_COUNT
        // + 3 is thus in column 3 and raises its height to at least 3; a column without blocks
        // stays at 0.
        for (const auto& entry : board->getBlockMap()) {
            int& height = heights[entry.first % GameBoard::COLUMN_COUNT];
            height = std::max(height, entry.first / GameBoard::COLUMN_COUNT + 1);
        }
        const bool fromLeft = chance(0.5);
        _targetColumn = fromLeft ? 0 : GameBoard::COLUMN_COUNT - 1;
        for (int i = 0; i < GameBoard::COLUMN_COUNT; ++i) {
            const int column = fromLeft ? i : GameBoard::COLUMN_COUNT - 1 - i;
            // Strictly lower, so the first of equals stays. For four columns of heights 2, 0, 0, 1
            // the scan from the left ends on column 1, the one from the right on column 2.
            if (heights[column] < heights[_targetColumn]) {
                _targetColumn = column;
            }
        }
    }
    // Besides pieces never meant to be steered, this catches a steered one that has already been
    // given its drop.
    if (!_steering) {
        return onBoard();
    }
    // The button row under the board, left to right: left, right, turn, down.
    std::vector<engine::MenuItem*> row = SoakWorld::itemsIn(SoakWorld::game());
    // The list comes in child order. Sorting by y brings the four lowest buttons to the front for
    // resize() to keep, and the sort by x then gives the indexes their meaning.
    std::sort(row.begin(), row.end(), [](engine::MenuItem* a, engine::MenuItem* b) {
        return SoakWorld::centreOf(a).y < SoakWorld::centreOf(b).y;
    });
    // Growing a shorter list to four would add null pointers, so random play takes over instead.
    if (row.size() < 4) {
        return onBoard();
    }
    row.resize(4);
    std::sort(row.begin(), row.end(), [](engine::MenuItem* a, engine::MenuItem* b) {
        return SoakWorld::centreOf(a).x < SoakWorld::centreOf(b).x;
    });
    // One tap per call, and turns before moves, so the column is first compared once the turning
    // taps have been given.
    if (_turnsLeft > 0) {
        --_turnsLeft;
        return tapOn(row[2], 2);
    }
    const int column = piece->getXNum();
    // The column at the last tap shows whether that tap moved the piece. With target 6 and the
    // piece at 4, right is tapped and 4 remembered; at 5 another tap follows, but a piece still at
    // 4 counts as blocked and is dropped.
    if (column != _targetColumn && column != _lastColumn) {
        _lastColumn = column;
        return tapOn(row[column < _targetColumn ? 1 : 0], 2);
    }
    _steering = false;  // there, or blocked: drop
    // onBoard() supplies the starting point and the frames to wait. It may have picked a tap or a
    // sideways swipe, hence the kind and both distances are set again.
    SoakInput drop = onBoard();
    drop.kind = SoakInput::Kind::Swipe;
    drop.dx = 0;
    drop.dy = -between(100, 200);
    return drop;
}

SoakInput SoakPlayer::choose() {
    SoakInput wait;
    // Drawn at each call, even when another input is returned, so it is a fixed part of the random
    // sequence.
    wait.frames = 1 + int(pick(20));
    if (chance(0.01)) {
        SoakInput ready;
        ready.kind = SoakInput::Kind::AdReady;
        ready.flag = chance(0.7);
        return ready;
    }
    // An advertisement is running: the Java side answers it, either way, after a while.
    if (RHAdManager::getInstance()->getRewardTag() == kRewardTagWaiting && chance(0.2)) {
        // With a one in five draw per call, the answer comes after about five choices on average,
        // which leaves room for other inputs while the game waits.
        SoakInput answer;
        answer.kind = SoakInput::Kind::AdAnswer;
        answer.flag = chance(0.6);
        answer.frames = 5;
        return answer;
    }
    const std::vector<engine::Node*> panels = SoakWorld::panels();
    if (!panels.empty()) {
        if (chance(0.5)) {
            return wait;  // panels slide in and out
        }
        if (chance(0.1)) {
            SoakInput back;
            back.kind = SoakInput::Kind::Back;
            back.frames = 10;
            return back;
        }
        // Only the front panel is played, the last in the list.
        std::vector<engine::MenuItem*> items = SoakWorld::itemsIn(panels.back(), true);
        // Leaving the application is the one answer that ends the run: the menu's exit question
        // is always answered no (its second button).
        const bool exitQuestion = SoakWorld::game() == nullptr && dynamic_cast<ConfirmPanel*>(panels.back());
        if (exitQuestion && items.size() >= 2) {
            return tapOn(items[1], 20);
        }
        // pick(0) would compute 0 - 1 in size_t and draw from a huge range, so an empty list has
        // to leave before it.
        if (items.empty()) {
            return wait;
        }
        return tapOn(items[pick(items.size())], 10);
    }
    GameLayer* game = SoakWorld::game();
    if (game == nullptr) {
        // The menu: mostly play, sometimes the back key or another of its buttons.
        if (chance(0.1)) {
            SoakInput back;
            back.kind = SoakInput::Kind::Back;
            back.frames = 10;
            return back;
        }
        SoakInput play;
        play.kind = SoakInput::Kind::Tap;
        // No item is looked up here: the tap goes to a fixed fraction of the window, so this point
        // depends on the menu's layout.
        play.x = 0.5f * SoakWorld::window().width;
        play.y = 0.48f * SoakWorld::window().height;
        play.frames = 20;
        return play;
    }
    if (SoakWorld::board()->getGameState() != GAME_STATE_PLAYING) {
        return wait;
    }
    if (chance(0.02)) {
        SoakInput back;
        back.kind = SoakInput::Kind::Back;
        back.frames = 5;
        return back;
    }
    // The buttons beside and below the board (pause, help, the steering row).
    if (chance(0.05)) {
        // The steering buttons are in this list too, so a piece may be moved outside its plan. An
        // empty list falls through to steer().
        const std::vector<engine::MenuItem*> buttons = SoakWorld::itemsIn(game);
        if (!buttons.empty()) {
            engine::MenuItem* button = buttons[pick(buttons.size())];
            return tapOn(button, 1 + int(pick(4)));
        }
    }
    return steer();
}

// Events are queued, not dispatched: each one reaches the game in the next frame's input pump. The
// frames run here keep the steps of a gesture apart, and its last event is left to the caller's
// first frame, so input.frames must be at least 1 for the gesture to end before the next choice.
void SoakPlayer::apply(const SoakInput& input) {
    engine::testing::Harness& harness = _world.harness();
    switch (input.kind) {
        case SoakInput::Kind::Wait:
            break;
        case SoakInput::Kind::Tap:
            _world.deliver(touch(engine::InputEvent::Kind::TOUCH_BEGAN, input.x, input.y));
            harness.frame();
            _world.deliver(touch(engine::InputEvent::Kind::TOUCH_ENDED, input.x, input.y));
            break;
        case SoakInput::Kind::Swipe:
            _world.deliver(touch(engine::InputEvent::Kind::TOUCH_BEGAN, input.x, input.y));
            harness.frame();
            // From x 300 with dx 120 the touch goes 300, 360, 420, one step per frame, so a
            // movement is seen before the finger lifts.
            _world.deliver(
                touch(engine::InputEvent::Kind::TOUCH_MOVED, input.x + input.dx / 2, input.y + input.dy / 2));
            harness.frame();
            _world.deliver(
                touch(engine::InputEvent::Kind::TOUCH_ENDED, input.x + input.dx, input.y + input.dy));
            break;
        case SoakInput::Kind::Back:
            _world.deliver(key(engine::InputEvent::Kind::KEY_PRESSED, engine::KeyCode::BACK));
            harness.frame();
            _world.deliver(key(engine::InputEvent::Kind::KEY_RELEASED, engine::KeyCode::BACK));
            break;
        case SoakInput::Kind::AdReady:
            // The call runs later, in the next frame's Java pump, so the flag is copied rather
            // than reached through the input reference.
            _world.callJava([flag = input.flag] {
                Java_com_pelorin_shelfkit_PlatformHandler_rewardAdReady(nullptr, nullptr, flag);
            });
            break;
        case SoakInput::Kind::AdAnswer:
            _world.callJava([flag = input.flag] {
                Java_com_pelorin_shelfkit_PlatformHandler_rewardAdHandle(nullptr, nullptr, flag);
            });
            break;
    }
}
