/*
 * Checks the SDL window through a real GL context: its size, the PNG it saves of the back buffer,
 * and how a failed open is reported. The first two tests share openWindow, which hands back
 * whatever pointer it got, so each asserts on it before use. The failure test calls
 * SdlWindow::open itself because it expects null there, and it steers the outcome through
 * process-wide state: the video driver hint and the display variables.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_opengl.h>

#include <cstdlib>
#include <cstring>

#include "engine/backend/sdl/SdlWindow.h"
#include "support/RgbaImage.h"
#include "support/TempDir.h"

namespace {

using engine::sdl::SdlWindow;
using engine::sdl::WindowConfig;
using engine::sdl::WindowFailure;

std::unique_ptr<SdlWindow> openWindow(int w, int h) {
    WindowConfig config;
    config.title = "brickvale";
    config.width = w;
    config.height = h;
    WindowFailure failure = WindowFailure::None;
    std::string detail;
    auto window = SdlWindow::open(config, failure, detail);
    // EXPECT rather than ASSERT, as gtest's fatal assertions only compile in functions returning
    // void.
    EXPECT_EQ(failure, WindowFailure::None) << detail;
    return window;
}

// Rows are stepped by pitch, since SDL may pad them. With unpadded RGBA32 rows of 120 pixels, (5,
// 5) starts at byte 5 * 480 + 5 * 4 = 2420.
Uint32 pixelAt(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    return value;
}

TEST(SdlWindowTest, OpensAtTheRequestedSizeWithAContext) {
    for (auto [w, h] : {std::pair{450, 800}, std::pair{390, 844}}) {
        auto window = openWindow(w, h);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->width(), w);
        EXPECT_EQ(window->height(), h);
        EXPECT_EQ(window->pixelWidth(), w);
        EXPECT_EQ(window->pixelHeight(), h);
        // glGetString gives null when no context is current, so this also shows that open() left
        // one current.
        EXPECT_NE(glGetString(GL_VERSION), nullptr);
    }
}

TEST(SdlWindowTest, PngHoldsTheBackBufferTopRowFirst) {
    auto window = openWindow(120, 200);
    ASSERT_NE(window, nullptr);
    // Lower half red, upper half blue, drawn with scissored clears so no shader is needed.
    glEnable(GL_SCISSOR_TEST);
    // GL counts y from the bottom, so rows 0 to 99 here must come out as image rows 199 to 100.
    glScissor(0, 0, 120, 100);
    glClearColor(1, 0, 0, 0.2f);  // alpha must not leak into the image
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 100, 120, 100);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    bvtest::TempDir dir;
    const std::string path = dir.path() + "/shot.png";
    std::string error;
    ASSERT_TRUE(window->saveBackBufferPng(path, error)) << error;

    SDL_Surface* image = bvtest::loadRgbaImage(path);
    ASSERT_NE(image, nullptr) << IMG_GetError();
    EXPECT_EQ(image->w, 120);
    EXPECT_EQ(image->h, 200);
    struct Probe {
        int x, y;
        Uint8 r, g, b;
    };
    // Rows 99 and 100 sit on either side of the colour edge: image row 99 is GL row 100, the first
    // blue one. A flip that is off by one row fails here, though the outer probes would still
    // pass.
    for (const Probe& p : {Probe{5, 5, 0, 0, 255}, Probe{60, 99, 0, 0, 255}, Probe{60, 100, 255, 0, 0},
                           Probe{119, 199, 255, 0, 0}}) {
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_GetRGBA(pixelAt(image, p.x, p.y), image->format, &r, &g, &b, &a);
        EXPECT_EQ(r, p.r) << p.x << "," << p.y;
        EXPECT_EQ(g, p.g) << p.x << "," << p.y;
        EXPECT_EQ(b, p.b) << p.x << "," << p.y;
        EXPECT_EQ(a, 255) << p.x << "," << p.y;
    }
    SDL_FreeSurface(image);
}

TEST(SdlWindowTest, MissingDisplayOrGlIsReportedNotFatal) {
    struct Case {
        const char* videoDriver;  // none: SDL's own choice
        bool withDisplay;         // DISPLAY and WAYLAND_DISPLAY left as they are
        WindowFailure expected;
        const char* detail;  // part of the detail
    };
    // Copied into a string because the pointer from getenv may not survive the unsetenv below.
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    for (const Case& c : {
             Case{nullptr, false, WindowFailure::NoDisplay, "DISPLAY"},
             Case{"no-such-display", true, WindowFailure::NoDisplay, "no-such-display"},
             Case{"dummy", true, WindowFailure::NoGl, "OpenGL 2.1"},  // a driver without GL
         }) {
        SCOPED_TRACE(c.videoDriver ? c.videoDriver : "(none)");
        // SDL reads this hint when its video subsystem starts, so it has to be set before open().
        SDL_SetHint(SDL_HINT_VIDEODRIVER, c.videoDriver);
        if (!c.withDisplay) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        WindowConfig config;
        WindowFailure failure = WindowFailure::None;
        std::string detail;
        auto window = SdlWindow::open(config, failure, detail);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        setenv("DISPLAY", display.c_str(), 1);
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(failure, c.expected);
        EXPECT_NE(detail.find(c.detail), std::string::npos) << detail;
    }
}

}  // namespace
