#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/Launch.h"
#include "app/Options.h"
#include "engine/backend/sdl/DesktopIdentity.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/files/FileUtils.h"
#include "support/TempDir.h"

// Last: Xlib's macros (None, Status) would rename the engine's names.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A key of the desktop entry's main group, as the desktop reads it.
std::string desktopEntryValue(const std::string& key) {
    std::ifstream in(BRICKVALE_DESKTOP_ENTRY);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return "";
}

// What the X server holds of a window, as a dock or a window list reads it.
struct WindowAsSeen {
    std::string instance;
    std::string windowClass;
    std::string title;
    std::vector<unsigned long> icon;  // _NET_WM_ICON: width, height, then ARGB pixels
};

WindowAsSeen seenByTheDesktop(SDL_Window* window) {
    WindowAsSeen seen;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return seen;
    }
    Display* display = info.info.x11.display;
    const Window id = info.info.x11.window;
    if (XClassHint hint{}; XGetClassHint(display, id, &hint)) {
        seen.instance = hint.res_name;
        seen.windowClass = hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    auto property = [&](const char* name, Atom type, auto&& take) {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, id, XInternAtom(display, name, False), 0, 1 << 20, False, type,
                               &actualType, &format, &count, &after, &data) == Success &&
            data != nullptr) {
            take(data, count);
            XFree(data);
        }
    };
    property("_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False),
             [&](unsigned char* data, unsigned long count) {
                 seen.title.assign(reinterpret_cast<char*>(data), count);
             });
    property("_NET_WM_ICON", XA_CARDINAL, [&](unsigned char* data, unsigned long count) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);  // format 32 comes as longs
        seen.icon.assign(values, values + count);
    });
    return seen;
}

class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CACHE_HOME", dir_.path().c_str(), 1);
        for (const char* variable : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"}) {
            unsetenv(variable);
        }
    }
    void TearDown() override {
        engine::FileUtils::destroyInstance();
        unsetenv("XDG_CACHE_HOME");
        for (const char* variable : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"}) {
            unsetenv(variable);
        }
    }

    // The game's window, opened as the program opens it.
    static WindowAsSeen openTheGamesWindow() {
        engine::sdl::useDesktopId(app::kDesktopId);
        engine::sdl::SdlBackend backend(app::windowConfig(app::Options{}));
        if (!backend.openView(AppDelegate::kViewName)) {
            ADD_FAILURE() << backend.getFailureDetail();
            return {};
        }
        return seenByTheDesktop(SDL_GL_GetCurrentWindow());
    }

    bvtest::TempDir dir_;
};

// A dock ties a window to its launcher by the window's class and the entry's StartupWMClass, and
// shows the entry's name and icon; a window list without the entry shows the window's own.
TEST_F(DesktopWindowTest, TheWindowCarriesItsDesktopEntrysIdNameAndIcon) {
    const std::string id = desktopEntryValue("StartupWMClass");
    ASSERT_FALSE(id.empty()) << "the desktop entry names no StartupWMClass";

    const WindowAsSeen seen = openTheGamesWindow();
    EXPECT_EQ(seen.windowClass, id);
    EXPECT_EQ(seen.instance, id);
    EXPECT_EQ(seen.title, desktopEntryValue("Name"));

    // The icon is the pack's picture, pixel for pixel.
    const std::string file = engine::FileUtils::getInstance()->fullPathForFilename("icons/window.png");
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(seen.icon.size(), 2 + size_t(picture->w) * size_t(picture->h)) << "no icon or another size";
    EXPECT_EQ(seen.icon[0], unsigned(picture->w));
    EXPECT_EQ(seen.icon[1], unsigned(picture->h));
    int differing = 0;
    int opaque = 0;
    for (int y = 0; y < picture->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < picture->w; ++x) {
            const unsigned long shown =
                seen.icon[2 + size_t(y) * size_t(picture->w) + size_t(x)] & 0xFFFFFFFFul;
            differing += shown != row[x];
            opaque += (row[x] >> 24) == 0xFF;
        }
    }
    SDL_FreeSurface(picture);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(opaque, 0) << "an empty picture";
}

TEST_F(DesktopWindowTest, AClassTheUserChoseStands) {
    setenv("SDL_VIDEO_X11_WMCLASS", "chosen.by.the.user", 1);
    EXPECT_EQ(openTheGamesWindow().windowClass, "chosen.by.the.user");
}

}  // namespace
