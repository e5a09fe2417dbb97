#pragma once

#include <memory>

#include "app/AppDelegate.h"
#include "engine/app/Director.h"
#include "engine/files/Device.h"
#include "engine/files/FileUtils.h"
#include "support/GameSingletons.h"

namespace bvtest {

// Ends a game played in a real window: its scene, one last frame, the application and every
// engine and game instance, so the next test opens a fresh window.
inline void endDesktopGame(std::unique_ptr<AppDelegate>& app) {
    engine::Director::getInstance()->end();
    engine::Director::getInstance()->mainLoop(1.0f / 60);
    app.reset();
    engine::Director::destroyInstance();
    releaseGameSingletons();
    engine::Device::setLanguageCode("");
    engine::FileUtils::destroyInstance();
}

}  // namespace bvtest
