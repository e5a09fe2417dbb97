#include "screens/GameScene.h"

#include <new>

#include "engine/base/Unowned.h"
#include "platform/PlatformHandler.h"
#include "screens/game/GameLayer.h"
#include "toolkit/RHTextureManager.h"

namespace {
constexpr const char* kGameImages[] = {"imgs/game_bg.png", "imgs/game_board_bg.png",
                                       "imgs/game_board_fg.png"};
}

GameScene* GameScene::create() {
    return engine::makeUnowned(new (std::nothrow) GameScene,
                               [](GameScene* object) { return object->init(); });
}

GameScene::GameScene() {
    backgroundMusic = "sounds/bgm_game.mp3";
    for (const char* image : kGameImages) {
        RHTextureManager::getInstance()->addTextureByImgFile(image);
    }
}

GameScene::~GameScene() {
    for (const char* image : kGameImages) {
        RHTextureManager::getInstance()->removeTextureByImgFile(image);
    }
}

bool GameScene::init() {
    if (!BaseScene::init()) {
        return false;
    }
    GameLayer* layer = GameLayer::create();
    if (layer == nullptr) {
        return false;
    }
    addChild(layer);
    return true;
}

void GameScene::onEnter() {
    BaseScene::onEnter();
    PlatformHandler::setBannerAdVisible(true);
}
