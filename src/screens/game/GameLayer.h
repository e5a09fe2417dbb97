#pragma once

#include <new>

#include "engine/base/Types.h"
#include "engine/events/KeyCode.h"
#include "screens/BaseLayer.h"
#include "toolkit/RHDataChangeListener.h"

namespace engine {
class Event;
class Label;
class Ref;
class Touch;
}  // namespace engine
class BaseBlockGroup;
class GameBoard;

// The game screen: the board with its score, level and next-piece displays, the gestures and buttons
// that steer the piece, and the flow between playing, pause, help, the revive offer and game over.
class GameLayer : public BaseLayer, public RHDataChangeListener {
public:
    static constexpr float kLoopInterval = 0.05f;
    static constexpr float kHelpCheckDelay = 0.1f;
    // Screens at least this tall for their width get the row of control buttons.
    static constexpr float kButtonRowRatio = 2.16f;
    // Notched screens move the board down by this share of the height.
    static constexpr float kNotchShare = 0.04f;
    // A touch ending nearer than this to where it began is a tap.
    static constexpr float kTapDistance = 16;
    // A single move step at least this long against the gesture's direction cancels it.
    static constexpr float kTurnBackStep = 15;
    static constexpr float kPreviewScale = 0.8f;
    static constexpr float kRewardFailedToastTime = 4;
    // A sideways key held moves the piece again after this long, then at this interval, by game time.
    static constexpr float kKeyRepeatDelay = 0.17f;
    static constexpr float kKeyRepeatInterval = 0.05f;
    static constexpr engine::Color4B kOutlineBrown{126, 60, 35, 255};
    static constexpr engine::Color4B kValueCream{255, 247, 197, 255};
    static constexpr engine::Color4B kButtonOutline{0, 112, 79, 255};

    static GameLayer* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void gameLoop(float dt);
    void setNextBlockGroup(BaseBlockGroup* group);
    void dataChangedHandle(int code) override;

    // Controls.
    void initBottomButtons(float y);
    void onLeft(engine::Ref* sender);
    void onRight(engine::Ref* sender);
    void onTransform(engine::Ref* sender);
    void onDown(engine::Ref* sender);
    bool onTouchBeganHandler(engine::Touch* touch, engine::Event* event);
    void onTouchMovedHandler(engine::Touch* touch, engine::Event* event);
    void onTouchEndedHandler(engine::Touch* touch, engine::Event* event);
    void onTouchCancelledHandler(engine::Touch* touch, engine::Event* event);

    // Flow.
    void onPause(engine::Ref* sender);
    void onHelp(engine::Ref* sender);
    void checkGameHelp(float dt);
    void startGame();
    void restartGame();
    void showRevivePanel();
    void showGameOver();
    void onLayerKeyBack() override;

    GameBoard* getGameBoard() const { return board; }
    engine::Label* getLevelLabel() const { return levelLabel; }
    engine::Label* getScoreLabel() const { return scoreLabel; }
    BaseBlockGroup* getPreviewGroup() const { return previewGroup; }
    const engine::Vec2& getNextBlockAnchor() const { return nextBlockAnchor; }
    bool getIsPaused() const { return isPaused; }
    bool getIsGameOver() const { return isGameOver; }
    bool getIsReviving() const { return isReviving; }

protected:
    // Desktop keys, while no panel is open, call what the buttons and gestures call: Left and Right
    // move (and repeat while held), Up or a controller's A turns, Down held is the long press's fast
    // fall, Space or a controller's B drops, P pauses.
    void onLayerKeyPressed(engine::KeyCode key) override;
    void onLayerKeyReleased(engine::KeyCode key) override;

private:
    GameLayer() { isKeyBackEnabled = true; }
    ~GameLayer() override = default;

    void addPlates(const engine::Size& window, float boardY);
    void removePreview();
    void resumeFromPanel();
    // The game is lost for good: no panel pauses or resumes it any more.
    bool isFinished() const;
    // The answer of the rewarded advertisement of the revive.
    void onRewardResult();
    // The revive's advertisement has been asked for and its answer not yet taken.
    bool isWaitingForReward() const;
    void forgetRewardRequest();
    void holdSidewaysKey(engine::KeyCode key);
    // Held keys stop acting once a panel has come in front, as a held finger does; their release then
    // does nothing.
    void letGoOfKeysUnderAPanel();
    void letGoOfKeys();

    GameBoard* board = nullptr;
    engine::Vec2 nextBlockAnchor;
    engine::Label* levelLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
    bool isPaused = false;
    bool isGameOver = false;
    bool isReviving = false;
    engine::Vec2 touchStart;
    engine::Vec2 touchLast;
    bool isGestureCancelled = false;
    engine::KeyCode repeatingKey = engine::KeyCode::NONE;  // the sideways key held, if any
    bool isFastFallKeyHeld = false;
    BaseBlockGroup* previewGroup = nullptr;
    // Whether this layer has started a game, and whether the start fell due while a panel was up.
    bool isStarted = false;
    bool isStartPending = false;
};
