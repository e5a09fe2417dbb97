#pragma once

#include <optional>
#include <vector>

#include "app/session/PlacementSearch.h"
#include "engine/events/InputEvent.h"

class BaseBlockGroup;
class GameBoard;

namespace engine {
class EventDispatcher;
class Node;
class Scene;
}  // namespace engine

namespace app::session {

// The game's own player. It plays as a person does, with touches only: Play on the menu, gestures on the
// game screen (tap to turn, swipes to move and drop) and the buttons of the panels (close the help, take
// the revive, play again, continue a stored game). One touch at a time, at a steady pace, so a window
// shows it as a demo. Each piece goes where PlacementSearch puts it.
class Autoplayer {
public:
    // Game time between two gestures, and how long a panel is looked at before its button is pressed.
    static constexpr float kGestureInterval = 0.06f;
    static constexpr float kPanelWait = 0.5f;
    // Gestures one piece may take before it is dropped wherever it is.
    static constexpr int kMaxGesturesPerPiece = 12;

    // Once a frame, as the frame's input is read; `dt` is the frame's step.
    void act(engine::Scene* scene, engine::EventDispatcher& dispatcher, float dt);

    static PlacementSearch::Grid gridOf(const GameBoard& board);
    static PlacementSearch::Shape shapeOf(const BaseBlockGroup& group);

private:
    void playOn(GameBoard& board, engine::EventDispatcher& dispatcher);
    void answerPanel(engine::Node* panel, engine::EventDispatcher& dispatcher);
    void tap(const engine::Node* node, engine::EventDispatcher& dispatcher);
    void gesture(engine::EventDispatcher& dispatcher, float dx, float dy);

    float _sinceGesture = 0;
    // The panel being looked at and for how long.
    const engine::Node* _panel = nullptr;
    float _panelTime = 0;
    // Inputs that finish a touch on the next frame (a button is pressed, then let go).
    std::vector<engine::InputEvent> _pending;
    // The piece being placed: where it goes and how many gestures it took.
    const BaseBlockGroup* _piece = nullptr;
    int _pieceRow = 0;
    int _gestures = 0;
    std::optional<PlacementSearch::Choice> _plan;
};

}  // namespace app::session
