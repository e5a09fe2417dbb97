#pragma once

#include "platform/RHAdManager.h"
#include "rules/BlockGroupFactory.h"
#include "rules/LevelData.h"
#include "save/GameData.h"
#include "toolkit/RHAnimationManager.h"
#include "toolkit/RHSoundEngine.h"
#include "toolkit/RHTextManager.h"
#include "toolkit/RHTextureManager.h"

// Every process-wide instance of the game let go, so the next test meets fresh ones. The game never
// does this; a fixture does it once its scene has ended, since nodes still on a scene may hold
// textures of the texture manager.
inline void releaseGameSingletons() {
    RHTextureManager::releaseInstance();
    RHSoundEngine::releaseInstance();
    RHTextManager::releaseInstance();
    GameData::releaseInstance();
    LevelData::releaseInstance();
    RHAdManager::releaseInstance();
    BlockGroupFactory::releaseInstance();
    RHAnimationManager::releaseInstance();
}
