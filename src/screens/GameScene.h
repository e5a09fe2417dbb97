#pragma once

#include "screens/BaseScene.h"

// The game screen. It holds the game's background pictures while it lives.
class GameScene : public BaseScene {
public:
    static GameScene* create();

    bool init() override;
    // Shows the banner advertisement.
    void onEnter() override;

private:
    GameScene();
};
