#include "engine/testing/Harness.h"

#include <filesystem>
#include <memory>

#include "engine/animation/AnimationCache.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/FrameTime.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/files/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/testing/TemporaryDir.h"
#include "engine/text/FontCache.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace engine::testing {

namespace {

constexpr float kStep = 1.0f / 60;

EventDispatcher& dispatcher() {
    return *Director::getInstance()->getEventDispatcher();
}

}  // namespace

Harness::Harness(const HarnessOptions& options) {
    // The sink captures this object, so the destructor has to replace it before _log is gone.
    engine::setLogSink([this](const std::string& line) { _log.push_back(line); });
    Director::destroyInstance();
    Director* director = Director::getInstance();
    director->setBackend(std::make_unique<HeadlessBackend>(options.screenWidth, options.screenHeight));
    director->setDesignResolutionSize(Director::kDesignWidth, 0);

    std::string dataDir = options.dataDir;
    if (dataDir.empty()) {
        _temporaryDir = makeTemporaryDir("harness");
        if (_temporaryDir.empty()) {
            engine::log("Harness: cannot create a temporary directory");
        }
        dataDir = _temporaryDir;
    }
    FileUtils* files = FileUtils::getInstance();
    files->setWritablePath(dataDir);
    if (options.searchPaths.empty()) {
        files->setSearchPaths({BRICKVALE_ASSET_PACK_DIR});
    } else {
        files->setSearchPaths(options.searchPaths);
    }
    Device::setLanguageCode(options.language);
    AudioEngine::setBackend(std::make_unique<HeadlessAudioBackend>());
}

Harness::~Harness() {
    Director::getInstance()->end();
    AutoreleasePool::getInstance().drain();
    AudioEngine::end();
    UserDefault::destroyInstance();
    Director::destroyInstance();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    FontCache::destroyInstance();
    FileUtils::destroyInstance();
    AutoreleasePool::getInstance().drain();
    Device::setLanguageCode("");
    Device::setHasKeyboard(false);
    engine::setLogSink({});
    if (!_temporaryDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(_temporaryDir, ignored);
    }
}

void Harness::launch(engine::Application& app) {
    app.applicationDidFinishLaunching();
}

void Harness::frame(float dt) {
    Director::getInstance()->mainLoop(dt);
}

void Harness::advance(float seconds) {
    // A remainder below kFrameTimeEpsilon gets no frame, a larger one gets a whole step. For 0.5 s
    // this runs 30 frames.
    for (double passed = 0; passed + kFrameTimeEpsilon < seconds; passed += kStep) {
        frame(kStep);
    }
}

void Harness::touchDown(float x, float y) {
    dispatcher().touchBegan(Vec2(x, y));
}

void Harness::touchMove(float x, float y) {
    dispatcher().touchMoved(Vec2(x, y));
}

void Harness::touchUp(float x, float y) {
    dispatcher().touchEnded(Vec2(x, y));
}

void Harness::tap(float x, float y) {
    touchDown(x, y);
    // Lets the game handle the press before the release arrives. No frame follows the release, so
    // callers run one to see effects that need a frame.
    frame();
    touchUp(x, y);
}

void Harness::back() {
    dispatcher().keyPressed(KeyCode::BACK);
    frame();
    dispatcher().keyReleased(KeyCode::BACK);
}

std::vector<std::string> Harness::takeSounds() {
    // With another backend, or none, the cast gives nullptr and the list is empty.
    auto* audio = dynamic_cast<HeadlessAudioBackend*>(AudioEngine::getBackend());
    return audio != nullptr ? audio->takeStartedFiles() : std::vector<std::string>();
}

std::vector<std::string> Harness::takeLog() {
    std::vector<std::string> lines;
    lines.swap(_log);
    return lines;
}

}  // namespace engine::testing
