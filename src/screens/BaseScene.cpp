#include "screens/BaseScene.h"

#include "toolkit/RHSoundEngine.h"
#include "toolkit/RHTextureManager.h"

BaseScene::~BaseScene() {
    for (const std::string& image : heldImages) {
        RHTextureManager::getInstance()->removeTextureByImgFile(image);
    }
}

void BaseScene::holdImages(std::initializer_list<const char*> images) {
    for (const char* image : images) {
        RHTextureManager::getInstance()->addTextureByImgFile(image);
        heldImages.emplace_back(image);
    }
}

bool BaseScene::addLayer(engine::Node* layer) {
    if (layer == nullptr) {
        return false;
    }
    addChild(layer);
    return true;
}

void BaseScene::onEnter() {
    engine::Scene::onEnter();
    RHSoundEngine* sound = RHSoundEngine::getInstance();
    sound->playBgm(backgroundMusic, musicLoops);
    sound->setBgmVolume(musicVolume);
}
