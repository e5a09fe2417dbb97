#pragma once

#include <vector>

#include "engine/renderer/RenderTypes.h"

namespace engine::sdl {

// Presents frames of a GLX context through its extensions, looked up at run time: a rectangle of the
// back buffer copied to the window (GLX_MESA_copy_sub_buffer), which leaves the back buffer as it is,
// and the age of the back buffer after a swap (GLX_EXT_buffer_age). Without a GLX context (EGL, other
// platforms) neither is there and every frame is swapped whole.
class GlxPresenter {
public:
    // Reads the current context; call once it is made current.
    void attach();

    bool canCopyRects() const { return copySubBuffer_ != nullptr; }
    // Shows these rectangles of the back buffer; the rest of the window stays as it was.
    void copyRects(const std::vector<DrawableRect>& rects) const;
    // Each copy costs the program a flush and a request to the display, whatever its size, and the
    // pixels are the display's to copy: rectangles whose bounds cover at most twice their own area go
    // as that one rectangle, `cover`.
    static bool copyAsOne(const std::vector<DrawableRect>& rects, DrawableRect& cover);
    // After a swap: how many frames ago the new back buffer was drawn, 0 when unknown.
    int backBufferAge() const;

private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width,
                                   int height);
    using QueryDrawable = void (*)(void* display, unsigned long drawable, int attribute, unsigned* value);

    void* display_ = nullptr;
    unsigned long drawable_ = 0;
    CopySubBuffer copySubBuffer_ = nullptr;
    QueryDrawable queryDrawable_ = nullptr;  // set when the buffer age can be asked
};

}  // namespace engine::sdl
