/*
 * Captures the current GL window from GL's back buffer or from the X server, and brings both to
 * the same RGB layout so that differingPixels can compare them byte by byte. Both captures find
 * the window through SDL's current GL context, so one must be current on the calling thread. A
 * failed window capture keeps zero sizes and thus compares as -1 with a real frame, not as equal.
 */
#include "support/WindowPixels.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace bvtest {

Pixels readBackBuffer() {
    Pixels pixels;
    SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &pixels.width, &pixels.height);
    std::vector<unsigned char> rgba(static_cast<size_t>(pixels.width) * pixels.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (size_t i = 0; i < rgba.size(); i += 4) {
        pixels.rgb.insert(pixels.rgb.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i),
                          rgba.begin() + static_cast<std::ptrdiff_t>(i) + 3);
    }
    return pixels;
}

Pixels readWindow() {
    Pixels pixels;
    SDL_SysWMinfo info;
    // SDL checks the version the caller fills in and refuses the query without it.
    SDL_VERSION(&info.version);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return pixels;
    }
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return pixels;
    }
    pixels.width = width;
    pixels.height = height;
    // XImage rows run top-down, so the walk starts at the last one to match GL's order.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // The shifts fit a 0xRRGGBB pixel: 0x336699 gives 0x33, 0x66 and 0x99.
            pixels.rgb.push_back(static_cast<unsigned char>((pixel & image->red_mask) >> 16));
            pixels.rgb.push_back(static_cast<unsigned char>((pixel & image->green_mask) >> 8));
            pixels.rgb.push_back(static_cast<unsigned char>(pixel & image->blue_mask));
        }
    }
    XDestroyImage(image);
    return pixels;
}

int differingPixels(const Pixels& a, const Pixels& b) {
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) {
        return -1;
    }
    int count = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > 2) {
                ++count;
                // One differing channel is enough; going on would count the pixel up to three
                // times.
                break;
            }
        }
    }
    return count;
}

}  // namespace bvtest
