#include "screens/MenuScene.h"

#include <new>

#include "engine/base/Unowned.h"
#include "platform/PlatformHandler.h"
#include "screens/MenuLayer.h"
#include "toolkit/RHTextureManager.h"

MenuScene* MenuScene::create() {
    return engine::makeUnownedInit(new (std::nothrow) MenuScene);
}

MenuScene::MenuScene() {
    backgroundMusic = "sounds/bgm_menu.mp3";
    RHTextureManager* textures = RHTextureManager::getInstance();
    textures->addTextureByPlistFile("res/common_btns.plist", "res/common_btns.png");
    textures->addTextureByPlistFile("res/stackora.plist", "res/stackora.png");
    holdImages({"imgs/menu_bg.png"});
}

bool MenuScene::init() {
    return BaseScene::init() && addLayer(MenuLayer::create());
}

void MenuScene::onEnter() {
    BaseScene::onEnter();
    PlatformHandler::setBannerAdVisible(false);
}
