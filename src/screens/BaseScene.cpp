#include "screens/BaseScene.h"

#include "toolkit/RHSoundEngine.h"

void BaseScene::onEnter() {
    engine::Scene::onEnter();
    RHSoundEngine* sound = RHSoundEngine::getInstance();
    sound->playBgm(backgroundMusic, musicLoops);
    sound->setBgmVolume(musicVolume);
}
