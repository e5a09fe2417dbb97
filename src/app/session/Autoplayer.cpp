/*
 * Plays the game by feeding touches and back-key presses to the event dispatcher, at most one new
 * action per frame. Each frame, act first sends the releases left over from the previous one, then
 * looks at the scene: a panel takes precedence, then the menu, then the board. On the board, one
 * plan is made per piece and the piece is steered towards it gesture by gesture, its real position
 * being read again each time. The time since the last gesture is shared by all these paths and
 * sets the pace.
 */
#include "app/session/Autoplayer.h"

#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"
#include "rules/BaseBlockGroup.h"
#include "rules/GameBoard.h"
#include "screens/MenuLayer.h"
#include "screens/game/GameLayer.h"
#include "screens/panels/ConfirmPanel.h"
#include "screens/panels/GameOverPanel.h"
#include "screens/panels/HelpPanel.h"
#include "screens/panels/RHKeyBackListener.h"
#include "toolkit/RHTextManager.h"

namespace app::session {

namespace {

using Kind = engine::InputEvent::Kind;

// Where the Play button of the menu lies, as shares of the window.
constexpr float kPlayX = 0.5f;
constexpr float kPlayY = 0.48f;
// Gestures start over the middle of the board, away from every button.
constexpr float kGestureY = 0.5f;
// Length of a swipe in the units of getWinSize. The sign gives the direction: a negative dy swipes
// down and drops the piece.
constexpr float kSwipe = 60;

// Looks at the scene's direct children only and returns the first of the type, or null.
template <class Layer>
Layer* layerOf(engine::Scene* scene) {
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<Layer*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

// Searches the node itself and then everything below it; the label's text has to match exactly.
bool showsText(engine::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<engine::Label*>(node); label != nullptr && label->getString() == text) {
        return true;
    }
    for (engine::Node* child : node->getChildren()) {
        if (showsText(child, text)) {
            return true;
        }
    }
    return false;
}

// World coordinates, so that a touch lands on the node whatever its parents' positions and scales.
engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

}  // namespace

// A block's key is its row times the column count plus its column: with ten columns, key 37 is x
// 7, y 3. Negative keys, null blocks and rows beyond the search grid are left out, which keeps the
// indexing in bounds.
PlacementSearch::Grid Autoplayer::gridOf(const GameBoard& board) {
    PlacementSearch::Grid grid{};
    for (const auto& [key, block] : board.getBlockMap()) {
        const int x = key % GameBoard::COLUMN_COUNT;
        const int y = key / GameBoard::COLUMN_COUNT;
        if (block && x >= 0 && y >= 0 && y < PlacementSearch::kRows) {
            grid[static_cast<size_t>(y)][static_cast<size_t>(x)] = true;
        }
    }
    return grid;
}

PlacementSearch::Shape Autoplayer::shapeOf(const BaseBlockGroup& group) {
    PlacementSearch::Shape shape;
    shape.width = group.getXBlockCount();
    shape.height = group.getYBlockCount();
    for (const BaseBlock* block : group.getBlockList()) {
        shape.cells.push_back({block->getXNum(), block->getYNum()});
    }
    return shape;
}

void Autoplayer::act(engine::Scene* scene, engine::EventDispatcher& dispatcher, float dt) {
    // Sent before the test for a null scene, so a button pressed in the last frame is let go even
    // if the scene is gone by now.
    for (const engine::InputEvent& input : _pending) {
        dispatcher.dispatch(input);
    }
    _pending.clear();
    _sinceGesture += dt;
    if (scene == nullptr) {
        return;
    }
    engine::Node* panel = scene->getChildByTag(PANEL_TAG);
    // A different panel, or none, restarts the viewing time. The time is not reset by an answer,
    // so a panel that stays up is answered again after each kGestureInterval.
    if (panel != _panel) {
        _panel = panel;
        _panelTime = 0;
    }
    if (panel != nullptr) {
        _panelTime += dt;
        if (_panelTime >= kPanelWait && _sinceGesture >= kGestureInterval) {
            answerPanel(panel, dispatcher);
        }
        // Nothing beneath a panel is touched while it is up.
        return;
    }
    if (_sinceGesture < kGestureInterval) {
        return;
    }
    if (layerOf<MenuLayer>(scene) != nullptr) {
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        const engine::Vec2 play(window.width * kPlayX, window.height * kPlayY);
        dispatcher.touchBegan(play);
        _pending.push_back({Kind::TOUCH_ENDED, play});
        _sinceGesture = 0;
        return;
    }
    const GameLayer* layer = layerOf<GameLayer>(scene);
    if (layer != nullptr && layer->getGameBoard() != nullptr) {
        playOn(*layer->getGameBoard(), dispatcher);
    }
}

void Autoplayer::playOn(GameBoard& board, engine::EventDispatcher& dispatcher) {
    const BaseBlockGroup* piece = board.getCurrentGroup();
    if (board.getGameState() != GAME_STATE_PLAYING || piece == nullptr) {
        return;
    }
    // Pieces only fall: one that stands higher than the last is a new one, even at the same address.
    if (piece != _piece || piece->getYNum() > _pieceRow) {
        // The pointer is kept for comparison only. The plan is made once per piece, from the row
        // where it is first seen.
        _piece = piece;
        _gestures = 0;
        _plan = PlacementSearch::best(gridOf(board), shapeOf(*piece), piece->getYNum());
    }
    _pieceRow = piece->getYNum();
    ++_gestures;
    // The count was raised just before, so a piece gets twelve gestures to turn and move, and the
    // thirteenth drops it. A piece with no plan is dropped at once.
    if (!_plan || _gestures > kMaxGesturesPerPiece) {
        gesture(dispatcher, 0, -kSwipe);
    } else if (!shapeOf(*piece).sameAs(_plan->shape)) {
        gesture(dispatcher, 0, 0);
    } else if (piece->getXNum() < _plan->column) {
        gesture(dispatcher, kSwipe, 0);
    } else if (piece->getXNum() > _plan->column) {
        gesture(dispatcher, -kSwipe, 0);
    } else {
        gesture(dispatcher, 0, -kSwipe);
    }
}

void Autoplayer::answerPanel(engine::Node* panel, engine::EventDispatcher& dispatcher) {
    const std::vector<engine::MenuItem*> items = engine::menuItemsUnder(panel);
    engine::MenuItem* chosen = nullptr;
    if (dynamic_cast<HelpPanel*>(panel) != nullptr && !items.empty()) {
        chosen = items.front();  // its one button closes it
    } else if (dynamic_cast<ConfirmPanel*>(panel) != nullptr && !items.empty()) {
        // Confirm is on the left: take the revive, continue the stored game.
        chosen = items.front();
        // The strict comparison keeps the earlier item when two centres are level.
        for (engine::MenuItem* item : items) {
            if (centreOf(item).x < centreOf(chosen).x) {
                chosen = item;
            }
        }
    } else if (dynamic_cast<GameOverPanel*>(panel) != nullptr) {
        // Found by its text in the current language, not by its place. If no item shows it, the
        // back key is used below.
        const std::string again = RHTextManager::getInstance()->getStringByName("str_play_again");
        for (engine::MenuItem* item : items) {
            if (chosen == nullptr && showsText(item, again)) {
                chosen = item;
            }
        }
    }
    if (chosen != nullptr) {
        tap(chosen, dispatcher);
    } else {
        // Any other panel: the back key answers it as a person would.
        dispatcher.keyPressed(engine::KeyCode::BACK);
        _pending.push_back({Kind::KEY_RELEASED, engine::Vec2(), engine::KeyCode::BACK});
        _sinceGesture = 0;
    }
}

// The release waits for the next frame, so the button is seen pressed for a frame. Contrast
// gesture, which finishes within one.
void Autoplayer::tap(const engine::Node* node, engine::EventDispatcher& dispatcher) {
    const engine::Vec2 centre = centreOf(node);
    dispatcher.touchBegan(centre);
    _pending.push_back({Kind::TOUCH_ENDED, centre});
    _sinceGesture = 0;
}

// A whole touch in one frame, with nothing left pending. With no offset it is a tap that turns the
// piece. In a window 450 wide, a right swipe begins at x 225, moves to 255 and ends at 285.
void Autoplayer::gesture(engine::EventDispatcher& dispatcher, float dx, float dy) {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 start(window.width / 2, window.height * kGestureY);
    dispatcher.touchBegan(start);
    if (dx != 0 || dy != 0) {
        dispatcher.touchMoved(engine::Vec2(start.x + dx / 2, start.y + dy / 2));
    }
    dispatcher.touchEnded(engine::Vec2(start.x + dx, start.y + dy));
    _sinceGesture = 0;
}

}  // namespace app::session
