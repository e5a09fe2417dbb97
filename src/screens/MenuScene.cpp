/*
 * Loads the shared sprite sheets and the background in the constructor, so they are ready when
 * init creates the menu layer. prefetchImages can run earlier without a scene; it names the same
 * image paths the constructor loads.
 */
#include "screens/MenuScene.h"

#include <new>

#include "engine/base/Unowned.h"
#include "engine/textures/TextureCache.h"
#include "platform/PlatformHandler.h"
#include "screens/MenuLayer.h"
#include "toolkit/RHTextureManager.h"

namespace {

const char* const kButtonsSheet = "res/common_btns.plist";
const char* const kButtonsImage = "res/common_btns.png";
const char* const kGameSheet = "res/stackora.plist";
const char* const kGameImage = "res/stackora.png";
const char* const kBackground = "imgs/menu_bg.png";

}  // namespace

void MenuScene::prefetchImages() {
    engine::TextureCache::getInstance()->prefetch({kBackground, kGameImage, kButtonsImage});
}

MenuScene* MenuScene::create() {
    return engine::makeUnownedInit(new (std::nothrow) MenuScene);
}

MenuScene::MenuScene() {
    backgroundMusic = "sounds/bgm_menu.mp3";
    RHTextureManager* textures = RHTextureManager::getInstance();
    textures->addTextureByPlistFile(kButtonsSheet, kButtonsImage);
    textures->addTextureByPlistFile(kGameSheet, kGameImage);
    holdImages({kBackground});
}

bool MenuScene::init() {
    // The layer is created only after the base init has succeeded, and the result of addLayer
    // decides whether the scene is usable.
    return BaseScene::init() && addLayer(MenuLayer::create());
}

void MenuScene::onEnter() {
    BaseScene::onEnter();
    PlatformHandler::setBannerAdVisible(false);
}
