#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/PendingAudio.h"
#include "engine/backend/sdl/MixerLibrary.h"
#include "engine/backend/sdl/SdlMixerAudio.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/gl/GLRenderer.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

namespace engine::sdl {

namespace {

#if !defined(__EMSCRIPTEN__)
// While the loop stands still, wake now and then even without events: a phone may deliver its
// return to the foreground in ways a blocked wait would not see at once.
constexpr int kBackgroundWaitMs = 250;
#endif
// A driver may resize its back buffer only at the swap after a resize, so the first frame drawn then
// has the old size; the one after it is drawn and swapped whole too.
constexpr int kWholeFramesAfterResize = 2;

}  // namespace

SdlBackend::SdlBackend(const SdlBackendConfig& config) : config_(config) {
    mapping_ = DesignMapping::filling(static_cast<float>(config.width), static_cast<float>(config.height));
}

SdlBackend::~SdlBackend() {
#if defined(__EMSCRIPTEN__)
    SDL_DelEventWatch(&SdlBackend::watchLife, this);
#endif
    controller_.reset();
    // The renderer frees its GL objects while the context still exists.
    renderer_.reset();
    window_.reset();
}

bool SdlBackend::openView(const std::string& name) {
    if (window_) {
        return true;
    }
    WindowConfig windowConfig;
    windowConfig.title = config_.title.empty() ? name : config_.title;
    windowConfig.iconFile = config_.iconFile;
    windowConfig.width = config_.width;
    windowConfig.height = config_.height;
    windowConfig.withinScreen = config_.withinScreen;
    // Shown with its first frame, never empty.
    windowConfig.hidden = true;
    windowConfig.bits = config_.bits;
    window_ = SdlWindow::open(windowConfig, failure_, failureDetail_);
    if (!window_) {
        return false;
    }
    renderer_ = std::make_unique<GLRenderer>(config_.programFolder);
    if (!renderer_->init()) {
        failure_ = WindowFailure::NoGl;
        failureDetail_ = "the GL context cannot build the engine's shaders";
        renderer_.reset();
        window_.reset();
        return false;
    }
    frameWidth_ = frameWidthFor(window_->width(), window_->height(), window_->pixelWidth());
    frameHeight_ = window_->pixelHeight();
    std::string error;
    if (config_.fullscreen && !setFullscreen(true, error)) {
        engine::log("window: no fullscreen (%s)", error.c_str());
    }
    fitPicture(mapping_.design);
    presenter_.attach();
#if defined(__EMSCRIPTEN__)
    watchPage();
#endif
    return true;
}

int SdlBackend::frameWidthFor(int windowWidth, int windowHeight, int pixelWidth) const {
    // Judged in screen coordinates, as a headless run of the same window size judges it, so that both
    // lay the design out alike whatever the screen's density.
    const PixelRect part = notWiderThan(config_.designShape, windowWidth, windowHeight);
    return windowWidth > 0 ? int(std::lround(double(part.width) * pixelWidth / windowWidth)) : pixelWidth;
}

int SdlBackend::getFrameWidth() const {
    return window_ ? frameWidth_ : frameWidthFor(config_.width, config_.height, config_.width);
}

int SdlBackend::getFrameHeight() const {
    return window_ ? frameHeight_ : config_.height;
}

bool SdlBackend::setFullscreen(bool fullscreen, std::string& error) {
    if (!window_) {
        error = "no window";
        return false;
    }
    return window_->setFullscreen(fullscreen, error);
}

bool SdlBackend::addControllerMappingsFromFile(const std::string& path, std::string& error) {
    if (!window_) {
        error = "no window is open for a controller to steer";
        return false;
    }
    startControllers();
    return controller_->addMappingsFromFile(path, error);
}

void SdlBackend::startControllers() {
    if (!controller_) {
        controller_ = std::make_unique<SdlController>();
    }
}

void SdlBackend::fitPicture(const Size& design) {
    if (!window_) {
        return;
    }
    const int pixelWidth = window_->pixelWidth();
    const int pixelHeight = window_->pixelHeight();
    picture_ = letterbox(Size(float(frameWidth_), float(frameHeight_)), pixelWidth, pixelHeight);
    // GL counts rows from the bottom.
    renderer_->setViewport(picture_.x, pixelHeight - picture_.y - picture_.height, picture_.width,
                           picture_.height);
    mapping_ = DesignMapping::fitted(Size(float(window_->width()), float(window_->height())), pixelWidth,
                                     pixelHeight, picture_, design);
}

Renderer* SdlBackend::getRenderer() {
    return renderer_.get();
}

void SdlBackend::present() {
    if (!window_) {
        return;
    }
    if (capturing_ && !window_->readBackBuffer(lastFrame_, captureError_)) {
        lastFrame_ = Image();
    }
    ++presented_;
    // A frame drawn whole is swapped; after that the back buffer's contents are whatever the window
    // system leaves. Otherwise only the damage goes to the window, and the back buffer keeps the frame.
    if (presenter_.canCopyRects() && !renderer_->getFrameDamage().isWhole()) {
        presenter_.copyRects(renderer_->getDamagePixels());
        renderer_->setBackBufferAge(1);
        frameShown();
        return;
    }
    if (!config_.hidden && !shown_) {
        SDL_ShowWindow(SDL_GL_GetCurrentWindow());
        shown_ = true;
    }
    window_->swap();
    renderer_->setBackBufferAge(presenter_.backBufferAge());
    if (wholeFramesToShow_ > 0 && --wholeFramesToShow_ > 0) {
        renderer_->forceRedraw();
    }
    frameShown();
}

void SdlBackend::frameShown() {
    // Joysticks are looked for only now: those already plugged in are announced by SDL's events.
    startControllers();
    startLoadingAudio();
}

double SdlBackend::now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlBackend::waitFor(double seconds) {
    if (seconds > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
}

bool SdlBackend::waitForInput(double seconds) {
    const double end = now() + seconds;
    // SDL waits on the display's connection in whole milliseconds; the rest of the time is slept.
    const auto wholeMs = static_cast<int>(seconds * 1000);
    if (wholeMs > 0 && SDL_WaitEventTimeout(nullptr, wholeMs) != 0) {
        return true;
    }
    waitFor(end - now());
    return false;
}

bool SdlBackend::pumpEvents(Director& director) {
    // Pointer events arrive in window coordinates; the picture in the window places them in design units.
    fitPicture(director.getWinSize());
    openLoadedAudio();
    bool keepRunning = true;
    SDL_Event event;
#if defined(__EMSCRIPTEN__)
    // A page waits for nothing (the browser calls again); a context given back is rebuilt first.
    if (contextRestored_) {
        contextRestored_ = false;
        engine::log("window: the WebGL context was given back; its textures and programs are made again");
        renderer_->rebuild();
    }
#else
    if (!director.isAnimating() && SDL_WaitEventTimeout(&event, kBackgroundWaitMs) != 0) {
        handle(event, director, keepRunning);
    }
#endif
    while (SDL_PollEvent(&event) != 0) {
        handle(event, director, keepRunning);
    }
    return keepRunning;
}

void SdlBackend::forceRedrawIfContentsLost(const SDL_Event& event) {
    if (renderer_ && isContentsLost(event)) {
        renderer_->forceRedraw();
    }
}

bool SdlBackend::isContentsLost(const SDL_Event& event) {
    switch (event.type) {
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
        case SDL_APP_DIDENTERFOREGROUND:
            return true;
        case SDL_WINDOWEVENT:
            break;
        default:
            return false;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return true;
        default:
            return false;
    }
}

void SdlBackend::handle(const SDL_Event& event, Director& director, bool& keepRunning) {
    forceRedrawIfContentsLost(event);
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        wholeFramesToShow_ = kWholeFramesAfterResize;
        fitPicture(mapping_.design);
    }
    if (controller_) {
        for (const KeyPress& key : controller_->translate(event)) {
            dispatchKey(key, director);
        }
    }
    const Translated t = input_.translate(event, mapping_);
    EventDispatcher* dispatcher = director.getEventDispatcher();
    if (t.pointer) {
        switch (t.pointer->phase) {
            case PointerPhase::Began:
                dispatcher->touchBegan(t.pointer->location);
                break;
            case PointerPhase::Moved:
                dispatcher->touchMoved(t.pointer->location);
                break;
            case PointerPhase::Ended:
                dispatcher->touchEnded(t.pointer->location);
                break;
            case PointerPhase::Cancelled:
                dispatcher->touchCancelled();
                break;
        }
    }
    if (t.key) {
        dispatchKey(*t.key, director);
    }
    if (t.toggleFullscreen) {
        std::string error;
        if (!setFullscreen(!isFullscreen(), error)) {
            engine::log("window: fullscreen cannot be switched (%s)", error.c_str());
        }
    }
    if (t.life == LifeInput::Background) {
        enterBackground();
    } else if (t.life == LifeInput::Foreground) {
        enterForeground();
    } else if (t.life == LifeInput::Quit) {
        keepRunning = false;
    }
}

void SdlBackend::dispatchKey(const KeyPress& key, Director& director) {
    EventDispatcher* dispatcher = director.getEventDispatcher();
    if (key.pressed) {
        dispatcher->keyPressed(key.key);
    } else {
        dispatcher->keyReleased(key.key);
    }
}

void SdlBackend::enterBackground() {
    if (background_) {
        return;
    }
    background_ = true;
    if (Application* app = Application::getInstance()) {
        app->applicationDidEnterBackground();
    }
}

void SdlBackend::enterForeground() {
    if (!background_) {
        return;
    }
    background_ = false;
    if (Application* app = Application::getInstance()) {
        app->applicationWillEnterForeground();
    }
}

#if defined(__EMSCRIPTEN__)
void SdlBackend::watchPage() {
    SDL_AddEventWatch(&SdlBackend::watchLife, this);
    // Refusing the loss's default lets the browser give the context back.
    emscripten_set_webglcontextlost_callback("#canvas", this, EM_TRUE,
                                             [](int, const void*, void*) -> EM_BOOL {
                                                 engine::log("window: the WebGL context was lost");
                                                 return EM_TRUE;
                                             });
    emscripten_set_webglcontextrestored_callback("#canvas", this, EM_TRUE,
                                                 [](int, const void*, void* self) -> EM_BOOL {
                                                     static_cast<SdlBackend*>(self)->contextRestored_ = true;
                                                     return EM_TRUE;
                                                 });
}

int SdlBackend::watchLife(void* self, SDL_Event* event) {
    // At once, from the page's own event: the game and its sound stand still before the tab is hidden.
    const auto life = SdlInput::lifeOf(*event);
    auto* backend = static_cast<SdlBackend*>(self);
    if (life == LifeInput::Background) {
        backend->enterBackground();
    } else if (life == LifeInput::Foreground) {
        backend->enterForeground();
    }
    return 0;
}
#endif

bool SdlBackend::saveScreenshot(const std::string& path, std::string& error) {
    if (lastFrame_.rgba.empty() && !captureError_.empty()) {
        error = captureError_;
        return false;
    }
    return writePng(lastFrame_, path, error);
}

namespace {

std::unique_ptr<SdlMixerAudio> openAudio() {
    std::string detail;
    auto audio = SdlMixerAudio::open(detail);
    if (!audio) {
        engine::log("audio: no sound device (%s); the game runs silent", detail.c_str());
    }
    return audio;
}

}  // namespace

bool SdlBackend::installAudio() {
    auto audio = openAudio();
    if (!audio) {
        return false;
    }
    AudioEngine::setBackend(std::move(audio));
    return true;
}

void SdlBackend::installAudioAfterFirstFrame() {
    auto waiting = std::make_unique<PendingAudio>();
    audioWaiting_ = waiting.get();
    AudioEngine::setBackend(std::move(waiting));
}

void SdlBackend::startLoadingAudio() {
    if (audioWaiting_ == nullptr || audioLoading_.valid()) {
        return;
    }
    // Only the loading: SDL's audio subsystem is started on the main thread, as SDL wants.
    audioLoading_ = std::async(std::launch::async, [] {
        std::string error;
        MixerLibrary::get(error);
    });
}

void SdlBackend::openLoadedAudio() {
    if (!audioLoading_.valid() ||
        audioLoading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return;
    }
    audioLoading_.get();
    // Unless the engine was given another player meanwhile.
    if (AudioEngine::getBackend() == audioWaiting_) {
        audioWaiting_->arrive(openAudio());
    }
    audioWaiting_ = nullptr;
}

}  // namespace engine::sdl
