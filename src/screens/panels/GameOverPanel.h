#pragma once

#include "screens/panels/BasePanel.h"
#include "toolkit/RHTextureManager.h"

namespace engine {
class Node;
}

// Ends a game. Its set-up already makes the result final: it records a new best score, asks for an
// interstitial advertisement, resets the level data and celebrates a record.
class GameOverPanel : public BasePanel {
public:
    static constexpr int kEffectZOrder = 999;

    static GameOverPanel* create() { return engine::makeUnownedInit(new (std::nothrow) GameOverPanel); }

    bool init() override;

    void setRestartCallback(const Callback& callback) { _restartCallback = callback; }

    void onNewGame(engine::Ref* sender);
    void onHomePage(engine::Ref* sender);
    void onMoreGame(engine::Ref* sender);
    void onRate(engine::Ref* sender);
    // Fireworks from both sides of the window and the record sound; nothing without a running scene.
    void showNewRecordEffect();
    // Plays again, like the play-again button.
    void onKeyBackHandle() override;

private:
    // Holds the panel picture for as long as the panel lives.
    GameOverPanel();
    void addBottomMenu(engine::Node* body);

    Callback _restartCallback;
    RHHeldImages _heldImages;
};
