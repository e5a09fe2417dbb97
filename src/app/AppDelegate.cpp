/*
 * Launches the game on the engine and follows it into and out of the background: launching opens
 * the backend's view, sets the frame interval and design size and gives the director its first
 * scene, while the background callback stops animation and audio and the foreground callback
 * starts both again.
 */
#include "app/AppDelegate.h"

#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/Backend.h"
#include "engine/scene/Scene.h"
#include "platform/PlatformHandler.h"
#include "screens/MenuScene.h"
#include "screens/SplashScene.h"

const engine::Size AppDelegate::designResolutionSize(750, 1334);

AppDelegate::~AppDelegate() {
    engine::AudioEngine::end();
}

void AppDelegate::prepareFirstScreen() {
    // The splash screen, when there is one, leads to the menu.
    MenuScene::prefetchImages();
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    engine::Backend* backend = director->getBackend();
    // A director without a backend goes on without opening a view. A view that fails to open ends
    // the launch before a scene is created.
    if (backend != nullptr && !backend->openView(kViewName)) {
        return false;
    }
    director->setAnimationInterval(kFrameInterval);
    director->setDesignResolutionSize(designResolutionSize.width, designResolutionSize.height,
                                      engine::ResolutionPolicy::FIXED_WIDTH);

    engine::Scene* first = nullptr;
    if (PlatformHandler::isShowSplashScene()) {
        first = SplashScene::create();
    } else {
        first = MenuScene::create();
    }
    if (first == nullptr) {
        return false;
    }
    director->runWithScene(first);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::pauseAll();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::resumeAll();
}
