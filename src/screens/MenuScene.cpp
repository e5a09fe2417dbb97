#include "screens/MenuScene.h"

#include <new>

#include "engine/base/Unowned.h"
#include "platform/PlatformHandler.h"
#include "screens/MenuLayer.h"
#include "toolkit/RHTextureManager.h"

namespace {
constexpr const char* kMenuBackground = "imgs/menu_bg.png";
}

MenuScene* MenuScene::create() {
    return engine::makeUnowned(new (std::nothrow) MenuScene,
                               [](MenuScene* object) { return object->init(); });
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
