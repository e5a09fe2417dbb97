/*
 * Attaches a screen's layer, refusing null, and on each entry starts the scene's music and then
 * sets its volume.
 */
#include "screens/BaseScene.h"

#include "toolkit/RHSoundEngine.h"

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
