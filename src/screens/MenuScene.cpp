#include "screens/MenuScene.h"

#include <new>

#include "platform/PlatformHandler.h"
#include "screens/MenuLayer.h"
#include "toolkit/RHTextureManager.h"

namespace {
constexpr const char* kMenuBackground = "imgs/menu_bg.png";
}

MenuScene* MenuScene::create() {
    auto* scene = new (std::nothrow) MenuScene;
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

MenuScene::MenuScene() {
    backgroundMusic = "sounds/bgm_menu.mp3";
    RHTextureManager* textures = RHTextureManager::getInstance();
    textures->addTextureByPlistFile("res/common_btns.plist", "res/common_btns.png");
    textures->addTextureByPlistFile("res/stackora.plist", "res/stackora.png");
    textures->addTextureByImgFile(kMenuBackground);
}

MenuScene::~MenuScene() {
    RHTextureManager::getInstance()->removeTextureByImgFile(kMenuBackground);
}

bool MenuScene::init() {
    if (!BaseScene::init()) {
        return false;
    }
    MenuLayer* layer = MenuLayer::create();
    if (layer == nullptr) {
        return false;
    }
    addChild(layer);
    return true;
}

void MenuScene::onEnter() {
    BaseScene::onEnter();
    PlatformHandler::setBannerAdVisible(false);
}
