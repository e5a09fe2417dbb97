/*
 * Builds the game screen: music and held pictures first, then the game layer, with the banner
 * shown on each entry.
 */
#include "screens/GameScene.h"

#include <new>

#include "engine/base/Unowned.h"
#include "platform/PlatformHandler.h"
#include "screens/game/GameLayer.h"

GameScene* GameScene::create() {
    return engine::makeUnownedInit(new (std::nothrow) GameScene);
}

GameScene::GameScene() {
    backgroundMusic = "sounds/bgm_game.mp3";
    holdImages({"imgs/game_bg.png", "imgs/game_board_bg.png", "imgs/game_board_fg.png"});
}

bool GameScene::init() {
    // If GameLayer::create() returns null, addLayer makes init fail.
    return BaseScene::init() && addLayer(GameLayer::create());
}

void GameScene::onEnter() {
    BaseScene::onEnter();
    PlatformHandler::setBannerAdVisible(true);
}
