#pragma once

#include <future>
#include <memory>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/GlxPresenter.h"
#include "engine/backend/sdl/SdlController.h"
#include "engine/backend/sdl/SdlInput.h"
#include "engine/backend/sdl/SdlWindow.h"

namespace engine {
class GLRenderer;
class PendingAudio;
}  // namespace engine

namespace engine::sdl {

struct SdlBackendConfig {
    std::string title;     // what the desktop shows as the window's name; empty: the view's name
    std::string iconFile;  // see WindowConfig
    int width = 450;       // window size in screen coordinates
    int height = 800;
    // A window that opens wider than this shape shows it whole, between bars (notWiderThan); empty:
    // the width fills whatever the shape.
    Size designShape;
    bool hidden = false;
    bool fullscreen = false;
    bool withinScreen = false;  // a window larger than the screen is made smaller, its shape kept
    ContextBits bits;
    std::string programFolder;  // where linked GL programs are kept between runs; empty: nowhere
};

// The desktop (and phone) backend: an SDL window with a GL renderer, SDL's input as the one finger
// and the game's keys, and the window's life as the application's background and foreground. The
// frame is the part of the window the design takes when it opens; the window may be resized or go
// fullscreen: the frame keeps that shape and size and is shown letterboxed, scaled to fit. Game
// controllers are looked for once the first frame is shown.
class SdlBackend : public Backend {
public:
    explicit SdlBackend(const SdlBackendConfig& config);
    ~SdlBackend() override;

    // False when no window or GL context could be made; getFailure() tells which.
    bool openView(const std::string& name) override;
    // In pixels: the part of the drawable the design took when the window opened.
    int getFrameWidth() const override;
    int getFrameHeight() const override;
    // While the director's loop is stopped this waits for the next event instead of returning at once,
    // so a game in the background costs nothing.
    bool pumpEvents(Director& director) override;
    Renderer* getRenderer() override;
    void present() override;
    double now() const override;
    void waitFor(double seconds) override;
    // Wakes on any of SDL's events: the window's input, its life and the controllers'.
    bool waitForInput(double seconds) override;

    bool setFullscreen(bool fullscreen, std::string& error);
    bool isFullscreen() const { return window_ && window_->isFullscreen(); }
    // Where the frame is shown in the drawable, in pixels from its top left.
    PixelRect getPicture() const { return picture_; }
    // Controller mappings from a file in SDL's database format; see SdlController.
    bool addControllerMappingsFromFile(const std::string& path, std::string& error);

    WindowFailure getFailure() const { return failure_; }
    const std::string& getFailureDetail() const { return failureDetail_; }
    bool isInBackground() const { return background_; }
    // Frames shown so far; a frame like the one on screen is not shown again.
    unsigned long getPresentedFrames() const { return presented_; }

    // While on, each shown frame is read back before it is shown, so that the last one drawn can
    // be written out even after later frames were skipped.
    void setCapturingFrames(bool capturing) { capturing_ = capturing; }
    // Writes the last frame captured to a PNG.
    bool saveScreenshot(const std::string& path, std::string& error);

    // Makes SDL_mixer the audio engine's player. Without an audio device the engine stays silent
    // (its headless player) and one log line says so; returns whether a device was opened.
    static bool installAudio();
    // The same, once the first frame is shown: SDL_mixer's libraries load on a thread of their own
    // after it, and the device opens on the next frame after they have. Sounds asked for until then
    // wait, and play when it is open.
    void installAudioAfterFirstFrame();

private:
    void handle(const SDL_Event& event, Director& director, bool& keepRunning);
    // After these the window may show anything: the next frame is drawn whole and presented.
    void forceRedrawIfContentsLost(const SDL_Event& event);
    static bool isContentsLost(const SDL_Event& event);
    // Places the frame in the window as it is now, for the renderer and for the pointer.
    void fitPicture(const Size& design);
    // The frame's width in pixels for a window of this size.
    int frameWidthFor(int windowWidth, int windowHeight, int pixelWidth) const;
    void dispatchKey(const KeyPress& key, Director& director);
    void enterBackground();
    void enterForeground();
#if defined(__EMSCRIPTEN__)
    // A page's tab is hidden and shown, and its WebGL context lost and given back, while no frame
    // runs: a hidden tab gets no display callbacks.
    void watchPage();
    static int watchLife(void* self, SDL_Event* event);
    bool contextRestored_ = false;
#endif
    // What waits for the first frame to be shown, started after each frame shown.
    void frameShown();
    void startControllers();
    // The steps of installAudioAfterFirstFrame, after a frame shown and before each frame.
    void startLoadingAudio();
    void openLoadedAudio();

    SdlBackendConfig config_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<GLRenderer> renderer_;  // declared after the window: it goes first
    std::unique_ptr<SdlController> controller_;
    GlxPresenter presenter_;
    SdlInput input_;
    DesignMapping mapping_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    PixelRect picture_;
    WindowFailure failure_ = WindowFailure::None;
    std::string failureDetail_;
    bool background_ = false;
    bool capturing_ = false;
    bool shown_ = false;
    int wholeFramesToShow_ = 0;  // counting the one under way
    unsigned long presented_ = 0;
    Image lastFrame_;
    std::string captureError_;
    PendingAudio* audioWaiting_ = nullptr;  // the audio engine's player until the device is open
    std::future<void> audioLoading_;
};

}  // namespace engine::sdl
