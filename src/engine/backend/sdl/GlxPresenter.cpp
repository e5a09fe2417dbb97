/*
 * Finds out what the current GLX context offers and shows frames through it. attach fills in the
 * display, the drawable and two function pointers, and a pointer left null is how the other
 * methods learn that an extension is absent. copyRects then sends either one covering rectangle or
 * each rectangle alone, as copyAsOne decides, while backBufferAge asks the drawable after a swap.
 */
#include "engine/backend/sdl/GlxPresenter.h"

#include <algorithm>

#include <SDL.h>
#include <dlfcn.h>

#include <cstring>

namespace engine::sdl {

namespace {

constexpr int kGlxScreen = 0x800C;
constexpr int kGlxBackBufferAge = 0x20F4;

using GetCurrentDisplay = void* (*)();
using GetCurrentDrawable = unsigned long (*)();
using GetCurrentContext = void* (*)();
using QueryContext = int (*)(void* display, void* context, int attribute, int* value);
using QueryExtensionsString = const char* (*)(void* display, int screen);
using GetProcAddress = void* (*)(const unsigned char* name);

// GLX's own entry points from the GL library already loaded, never through SDL: under EGL its
// look-up may hand out a stub for any name that starts with "gl".
template <class Function>
Function lookUp(const char* name) {
    // Null when no loaded library exports the name, which attach takes to mean there is no GLX.
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

template <class Function>
Function lookUpExtension(const char* name) {
    // Extension functions need not be exported by the library, so they are asked for through GLX's
    // own look-up.
    const auto getProcAddress = lookUp<GetProcAddress>("glXGetProcAddressARB");
    return getProcAddress
               ? reinterpret_cast<Function>(getProcAddress(reinterpret_cast<const unsigned char*>(name)))
               : nullptr;
}

// Matches whole names in a space-separated list: a plain substring search would find
// GLX_EXT_buffer_age inside a longer name that merely begins with it. After such a partial match
// the search goes on behind it.
bool hasExtension(const char* list, const char* name) {
    const size_t length = std::strlen(name);
    for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

}  // namespace

void GlxPresenter::attach() {
    // Cleared first, so that any early return below leaves both features off, even after an
    // earlier successful attach.
    copySubBuffer_ = nullptr;
    queryDrawable_ = nullptr;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
        return;
    }
    const auto currentDisplay = lookUp<GetCurrentDisplay>("glXGetCurrentDisplay");
    const auto currentDrawable = lookUp<GetCurrentDrawable>("glXGetCurrentDrawable");
    const auto currentContext = lookUp<GetCurrentContext>("glXGetCurrentContext");
    const auto queryContext = lookUp<QueryContext>("glXQueryContext");
    const auto queryExtensions = lookUp<QueryExtensionsString>("glXQueryExtensionsString");
    if (!currentDisplay || !currentDrawable || !currentContext || !queryContext || !queryExtensions) {
        return;
    }
    display_ = currentDisplay();
    drawable_ = currentDrawable();
    void* context = currentContext();
    if (!display_ || !drawable_ || !context) {
        return;  // the context is not GLX's
    }
    int screen = 0;
    queryContext(display_, context, kGlxScreen, &screen);
    const char* extensions = queryExtensions(display_, screen);
    if (!extensions) {
        return;
    }
    // The list is checked before the look-up because glXGetProcAddressARB may return a non-null
    // pointer for a function the display does not support.
    if (hasExtension(extensions, "GLX_MESA_copy_sub_buffer")) {
        copySubBuffer_ = lookUpExtension<CopySubBuffer>("glXCopySubBufferMESA");
    }
    if (hasExtension(extensions, "GLX_EXT_buffer_age")) {
        // glXQueryDrawable is core GLX, so it is looked up directly; only the attribute it is
        // asked for belongs to the extension.
        queryDrawable_ = lookUp<QueryDrawable>("glXQueryDrawable");
    }
}

// Call only when canCopyRects is true: the pointer is not checked here. An empty list copies
// nothing.
void GlxPresenter::copyRects(const std::vector<DrawableRect>& rects) const {
    DrawableRect cover;
    if (copyAsOne(rects, cover)) {
        copySubBuffer_(display_, drawable_, cover.x, cover.y, cover.width, cover.height);
        return;
    }
    for (const DrawableRect& rect : rects) {
        copySubBuffer_(display_, drawable_, rect.x, rect.y, rect.width, rect.height);
    }
}

bool GlxPresenter::copyAsOne(const std::vector<DrawableRect>& rects, DrawableRect& cover) {
    if (rects.empty()) {
        return false;
    }
    // Areas are summed as long long so that large rectangles cannot overflow an int. Overlapping
    // parts count twice.
    long long area = 0;
    int left = rects[0].x, bottom = rects[0].y, right = left, top = bottom;
    for (const DrawableRect& rect : rects) {
        area += static_cast<long long>(rect.width) * rect.height;
        left = std::min(left, rect.x);
        bottom = std::min(bottom, rect.y);
        right = std::max(right, rect.x + rect.width);
        top = std::max(top, rect.y + rect.height);
    }
    cover = DrawableRect{left, bottom, right - left, top - bottom};
    // Two 10x10 rectangles at x 0 and 20 have area 200 and a 30x10 cover of 300, within 400, so
    // they go as one. With the second at x 40 the cover is 500 and they go separately.
    return static_cast<long long>(cover.width) * cover.height <= 2 * area;
}

int GlxPresenter::backBufferAge() const {
    if (!queryDrawable_) {
        return 0;
    }
    // Starts at 0, so a query that writes nothing reads as unknown.
    unsigned age = 0;
    queryDrawable_(display_, drawable_, kGlxBackBufferAge, &age);
    return static_cast<int>(age);
}

}  // namespace engine::sdl
