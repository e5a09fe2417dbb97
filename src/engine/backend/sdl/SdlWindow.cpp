#include "engine/backend/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_opengl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/backend/sdl/DesktopIdentity.h"
#include "engine/app/DesignFit.h"
#include "engine/backend/sdl/GlDriverPreload.h"
#include "engine/base/Log.h"

namespace engine::sdl {

namespace {

struct ContextKind {
    const char* name;
    int profile;
    int major;
    int minor;
};

constexpr ContextKind kContextKinds[] = {
    {"OpenGL 2.1", SDL_GL_CONTEXT_PROFILE_COMPATIBILITY, 2, 1},
    {"OpenGL ES 2.0", SDL_GL_CONTEXT_PROFILE_ES, 2, 0},
};

void requestContext(const ContextKind& kind, const ContextBits& bits) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, bits.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, bits.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, bits.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, bits.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, bits.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, bits.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, bits.multisamples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, bits.multisamples);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

bool videoDriverChosen() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked != nullptr && asked[0] != '\0';
}

// Without a display SDL would try every driver, with each library printing its own complaint, and
// end on its off-screen driver: a game running where nobody sees it. Unless a driver was chosen on
// purpose (SDL_VIDEODRIVER=offscreen draws off screen), no display is an error. The GL driver loads
// while the display starts; events start before it, since they load a library of their own.
bool findDisplay(std::string& detail, std::unique_ptr<GlDriverPreload>& glDriver) {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!videoDriverChosen() && (x11 == nullptr || x11[0] == '\0') &&
        (wayland == nullptr || wayland[0] == '\0')) {
        detail = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        detail = SDL_GetError();
        return false;
    }
    if (!videoDriverChosen()) {  // a driver named on purpose (dummy, offscreen) is a test's or a server's
        glDriver = std::make_unique<GlDriverPreload>();
    }
    const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!video) {
        detail = SDL_GetError();
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);  // video holds events itself: one share for both, as before
    if (!video) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!videoDriverChosen() && driver != nullptr && std::strcmp(driver, "offscreen") == 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        detail = "SDL found no display to open a window on";
        return false;
    }
    return true;
}

// The largest size of the same shape that the first display's usable area holds, when it does not
// hold the size asked for.
void fitUsableArea(int& width, int& height) {
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 || (width <= area.w && height <= area.h)) {
        return;
    }
    const PixelRect fitted = letterbox(Size(float(width), float(height)), area.w, area.h);
    if (fitted.width > 0 && fitted.height > 0) {
        width = fitted.width;
        height = fitted.height;
    }
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowConfig& config, WindowFailure& failure,
                                           std::string& detail) {
    failure = WindowFailure::None;
    std::unique_ptr<GlDriverPreload> driver;
    if (!findDisplay(detail, driver)) {
        failure = WindowFailure::NoDisplay;
        return nullptr;
    }
    int width = config.width;
    int height = config.height;
    if (config.withinScreen) {
        fitUsableArea(width, height);
    }
    std::unique_ptr<SdlWindow> self(new SdlWindow);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    std::string attempts;
    // The window is made again for each kind: its pixel format is fixed when it is created.
    for (const ContextKind& kind : kContextKinds) {
        requestContext(kind, config.bits);
        SDL_Window* window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (window == nullptr) {
            attempts += std::string(attempts.empty() ? "" : "; ") + kind.name + ": " + SDL_GetError();
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (context == nullptr) {
            attempts += std::string(attempts.empty() ? "" : "; ") + kind.name + ": " + SDL_GetError();
            SDL_DestroyWindow(window);
            continue;
        }
        self->window_ = window;
        self->context_ = context;
        if (std::string why; !config.iconFile.empty() && !setWindowIcon(window, config.iconFile, why)) {
            engine::log("window: no icon (%s)", why.c_str());
        }
#if !defined(__EMSCRIPTEN__)
        // The frame loop paces itself and skips unchanged frames; waiting for the display as well
        // would make the two clocks beat against each other. (A page's frames come from the
        // browser's display callback, which this would replace.)
        SDL_GL_SetSwapInterval(0);
#endif
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        engine::log("window %dx%d, %s context: %s (%s)", width, height, kind.name, version ? version : "?",
                    renderer ? renderer : "?");
        return self;
    }
    failure = WindowFailure::NoGl;
    detail = attempts;
    return nullptr;
}

SdlWindow::~SdlWindow() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int SdlWindow::width() const {
    int w = 0;
    SDL_GetWindowSize(window_, &w, nullptr);
    return w;
}

int SdlWindow::height() const {
    int h = 0;
    SDL_GetWindowSize(window_, nullptr, &h);
    return h;
}

int SdlWindow::pixelWidth() const {
    int w = 0;
    SDL_GL_GetDrawableSize(window_, &w, nullptr);
    return w;
}

int SdlWindow::pixelHeight() const {
    int h = 0;
    SDL_GL_GetDrawableSize(window_, nullptr, &h);
    return h;
}

bool SdlWindow::setFullscreen(bool fullscreen, std::string& error) {
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

bool SdlWindow::isFullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

bool SdlWindow::readBackBuffer(Image& image, std::string& error) const {
    const int w = pixelWidth();
    const int h = pixelHeight();
    if (w <= 0 || h <= 0) {
        error = "the window has no pixels";
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // The buffer keeps its capacity, so reading every frame allocates only once.
    scratch_.resize(rowBytes * static_cast<size_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
    if (glGetError() != GL_NO_ERROR) {
        error = "reading the window's pixels failed";
        return false;
    }
    image.width = w;
    image.height = h;
    image.rgba.resize(scratch_.size());
    // GL rows run bottom-up, image rows top-down. The window shows every pixel opaque, whatever
    // alpha the scene left in the buffer.
    for (int y = 0; y < h; ++y) {
        unsigned char* row = image.rgba.data() + static_cast<size_t>(y) * rowBytes;
        std::memcpy(row, scratch_.data() + static_cast<size_t>(h - 1 - y) * rowBytes, rowBytes);
        for (int x = 0; x < w; ++x) {
            row[x * 4 + 3] = 255;
        }
    }
    return true;
}

bool SdlWindow::saveBackBufferPng(const std::string& path, std::string& error) const {
    Image image;
    return readBackBuffer(image, error) && writePng(image, path, error);
}

bool writePng(const Image& image, const std::string& path, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = "no frame was drawn";
        return false;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(image.rgba.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        error = SDL_GetError();
        return false;
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!saved) {
        error = IMG_GetError();
    }
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace engine::sdl
