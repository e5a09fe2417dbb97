#pragma once

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine::sdl {

// Bits of the drawing surface the application asks for before the window exists.
struct ContextBits {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
    int multisamples = 0;
};

struct WindowConfig {
    std::string title;
    std::string iconFile;  // the picture the desktop shows for the window; empty: SDL's own
    int width = 450;       // window size in screen coordinates
    int height = 800;
    bool hidden = false;  // tests may keep the window off screen
    // A size larger than the screen's usable area is made smaller to fit it, its shape kept.
    bool withinScreen = false;
    ContextBits bits;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // rows top-down, 4 bytes a pixel
};

bool writePng(const Image& image, const std::string& path, std::string& error);

// What was missing when a window could not be opened; the program turns it into advice.
enum class WindowFailure { None, NoDisplay, NoGl };

// One window with its GL context, current on the calling (main) thread.
class SdlWindow {
public:
    // Tries an OpenGL 2.1 compatibility context first, then OpenGL ES 2.0.
    static std::unique_ptr<SdlWindow> open(const WindowConfig& config, WindowFailure& failure,
                                           std::string& detail);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Size in screen coordinates, the unit of mouse events.
    int width() const;
    int height() const;
    // Size of the GL drawable in pixels; larger than width() x height() on high-density screens.
    int pixelWidth() const;
    int pixelHeight() const;

    // Fullscreen on the desktop's own mode, or back to the window it was.
    bool setFullscreen(bool fullscreen, std::string& error);
    bool isFullscreen() const;

    void swap();
    // The pixels of the frame being drawn (call before its swap) as opaque RGBA rows, top row first.
    bool readBackBuffer(Image& image, std::string& error) const;
    bool saveBackBufferPng(const std::string& path, std::string& error) const;

private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    mutable std::vector<unsigned char> scratch_;
};

}  // namespace engine::sdl
