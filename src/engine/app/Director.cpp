#include "engine/app/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/app/Scheduler.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
Director* instance = nullptr;
constexpr int kDefaultFrameWidth = 750;
constexpr int kDefaultFrameHeight = 1334;
}  // namespace

Director* Director::getInstance() {
    if (instance == nullptr) {
        instance = new Director;
    }
    return instance;
}

Director* Director::getInstanceIfExists() {
    return instance;
}

void Director::destroyInstance() {
    delete instance;
    instance = nullptr;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()),
      _backend(std::make_unique<HeadlessBackend>(kDefaultFrameWidth, kDefaultFrameHeight)) {
    updateFrameSize();
}

Director::~Director() {
    end();
    AutoreleasePool::getInstance().drain();
    // Nodes still held elsewhere may die later; they must not reach back into a director that is gone.
    _eventDispatcher->removeAllEventListeners();
    instance = nullptr;
}

void Director::setBackend(std::unique_ptr<Backend> backend) {
    if (backend) {
        _backend = std::move(backend);
        updateFrameSize();
    }
}

Backend* Director::getBackend() {
    return _backend.get();
}

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (scene == nullptr || scene == _runningScene.get()) {
        return;
    }
    RefPtr<Scene> old = std::move(_runningScene);
    if (old) {
        old->onExit();
        old->cleanup();
        // Game code of the old scene may still be on the stack (a button's handler): free it after the frame.
        old->retain();
        old->autorelease();
    }
    _ended = false;
    _runningScene = scene;
    scene->onEnter();
    // Nothing of the old picture may stay, even where the new scene draws just what the old one did.
    if (Renderer* renderer = _backend ? _backend->getRenderer() : nullptr) {
        renderer->forceRedraw();
    }
}

void Director::end() {
    if (RefPtr<Scene> old = std::move(_runningScene)) {
        old->onExit();
        old->cleanup();
    }
    _ended = true;
    _endRequested = false;
}

void Director::setDesignResolutionSize(float width, float /*height*/, ResolutionPolicy /*policy*/) {
    if (width > 0) {
        _designWidth = width;
    }
    updateFrameSize();
}

void Director::updateFrameSize() {
    const int w = _backend->getFrameWidth();
    const int h = _backend->getFrameHeight();
    _frameSize = Size(float(w), float(h));
    if (w > 0 && h > 0) {
        _winSize = getDesignFit().designSize();
    }
}

DesignFit Director::getDesignFit() const {
    return DesignFit{_frameSize, _designWidth};
}

Vec2 Director::convertFrameToDesign(const Vec2& pixel) const {
    return getDesignFit().toDesign(pixel);
}

void Director::setAnimationInterval(float seconds) {
    if (seconds > 0) {
        _animationInterval = seconds;
    }
}

void Director::stopAnimation() {
    _animating = false;
}

void Director::startAnimation() {
    _animating = true;
    // The time spent stopped is not a frame: the next tick starts the clock afresh.
    _clockStarted = false;
}

void Director::tick(double nowSeconds) {
    double dt = _clockStarted ? nowSeconds - _lastTick : 0;
    _clockStarted = true;
    _lastTick = nowSeconds;
    mainLoop(float(std::clamp(dt, 0.0, kMaxFrameStep)));
}

void Director::mainLoop(float dt) {
    _deltaTime = dt;
    _scheduler->beginFrame();
    _actionManager->beginFrame();
    // Input is read even while stopped, so the platform can bring the application back.
    const bool keepRunning = _backend->pumpEvents(*this);
    if (!keepRunning || _endRequested) {
        end();
    }
    if (!_animating || _ended) {
        AutoreleasePool::getInstance().drain();
        return;
    }
    _actionManager->update(dt);
    _scheduler->update(dt);
    _eventDispatcher->cancelCoveredTouch();
    drawScene();
    ++_totalFrames;
    AutoreleasePool::getInstance().drain();
}

void Director::drawScene() {
    Renderer* renderer = _backend->getRenderer();
    if (!renderer || !_runningScene) {
        return;
    }
    renderer->setProjectionForVisibleRect(getVisibleOrigin(), getVisibleSize());
    renderer->renderScene(_runningScene.get());
    // A frame like the one on screen is not shown again.
    if (renderer->lastFrameChanged()) {
        _backend->present();
    }
}

}  // namespace engine
