#pragma once

#include "screens/BaseScene.h"

// The main menu. Creating it loads the sprite sheets every later screen and panel draws from; they
// stay loaded for the life of the process.
class MenuScene : public BaseScene {
public:
    static MenuScene* create();
    // Starts decoding the menu's images in the background, before there is a window to show them.
    static void prefetchImages();

    bool init() override;
    // Hides the banner advertisement.
    void onEnter() override;

private:
    MenuScene();
};
