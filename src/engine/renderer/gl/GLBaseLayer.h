#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"
#include "engine/renderer/RenderTypes.h"
#include "engine/renderer/gl/GLBackdrop.h"
#include "engine/textures/Texture2D.h"

namespace engine {

class Renderer;

// A screen's background kept as one copy at the viewport's pixel size. When a frame's first batch
// draws from a texture that nothing after it draws from and that holds more texels than the viewport
// has pixels, its result is copied from the back buffer once; frames in which it stays the same put
// the copy back instead of drawing it, and the texture's GPU storage may go meanwhile (it is read
// from its file again when the copy stops holding: a new picture, projection or viewport).
// Needs the renderer's current GL context for its whole life.
class GLBaseLayer {
public:
    // The background is a frame's first batch; drawing over the copy goes on from the batch after it.
    static constexpr size_t kBackground = 0;
    static constexpr size_t kAfterBackground = kBackground + 1;

    // Looks at the frame about to be drawn into `viewport`, before anything of it is drawn;
    // `backgroundUnchanged`: its background batch draws what the frame before's did.
    void check(const Renderer& renderer, const DrawableRect& viewport, bool backgroundUnchanged);
    // The held copy stands for the frame's first batch.
    bool isReusable() const { return _reusable; }
    // The first batch would be kept and no copy of it holds, while it, the projection and the viewport
    // stand as in the frame before: a copy taken in a scene's first frame, of a picture on the move or
    // of a window being resized would hardly last.
    bool wantsCapture() const { return _candidate && !_reusable && _settled; }
    // Copies the viewport, which holds the first batch drawn over the clear colour and nothing else.
    // True when it built its program for that, the first time.
    bool capture(const gl::ProgramTarget& target);
    // Puts the copy back under the current scissor; leaves another program, buffer and texture bound.
    void restore() { _copy.restore(_viewport); }
    // The texture the copy stands for, while it holds; null otherwise.
    const Texture2D* getStoodFor() const {
        return _copy.holds(_viewport, kAfterBackground) ? _texture.get() : nullptr;
    }
    // The context lost every object; nothing is held any more.
    void lose();

private:
    void drop();

    GLBackdrop _copy;
    RefPtr<Texture2D> _texture;  // what the held copy shows
    uint32_t _version = 0;
    Mat4 _projection;
    DrawableRect _viewport;
    // This frame's; the projection and viewport are kept for the next one, to tell they stood still.
    Texture2D* _candidate = nullptr;
    Mat4 _candidateProjection;
    DrawableRect _candidateViewport;
    bool _reusable = false;
    bool _settled = false;
};

}  // namespace engine
