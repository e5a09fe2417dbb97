#include "screens/GameScene.h"

#include <new>

#include "platform/PlatformHandler.h"
#include "screens/game/GameLayer.h"
#include "toolkit/RHTextureManager.h"

namespace {
constexpr const char* kGameImages[] = {"imgs/game_bg.png", "imgs/game_board_bg.png",
                                       "imgs/game_board_fg.png"};
}

GameScene* GameScene::create() {
    auto* scene = new (std::nothrow) GameScene;
    if (scene == nullptr) {
        return nullptr;
    }
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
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
