#pragma once

#include <cstddef>

#include "engine/renderer/RenderTypes.h"
#include "engine/renderer/gl/GLHeaders.h"
#include "engine/renderer/gl/GLProgramBuilder.h"

namespace engine {

// The pixels drawn in a rectangle of the back buffer before a given batch, copied once: what lies
// under a custom command that animates over layers standing still (a shader decoration), or a
// screen's background. A frame in which none of that changed puts them back with one plain copy
// instead of drawing every layer again. Needs the renderer's current GL context for its whole life.
class GLBackdrop {
public:
    GLBackdrop() = default;
    ~GLBackdrop();
    GLBackdrop(const GLBackdrop&) = delete;
    GLBackdrop& operator=(const GLBackdrop&) = delete;

    // Whether it holds what is drawn in `rect` before batch `batch`.
    bool holds(const DrawableRect& rect, size_t batch) const;
    void forget() { _held = false; }
    // Forgets the pixels and frees their storage.
    void release();
    // The context lost every object: their names are forgotten, not deleted, and made again when next
    // needed.
    void lose();
    // Copies `rect` of the back buffer, which holds everything drawn before batch `batch` there.
    // True when it built its program for that, the first time.
    bool capture(const DrawableRect& rect, size_t batch, const gl::ProgramTarget& target);
    // Puts the held pixels back under the current scissor (within the held rectangle); leaves another
    // program, buffer and texture bound.
    void restore(const DrawableRect& viewport);

private:
    bool prepare(const gl::ProgramTarget& target);

    bool _held = false;
    bool _broken = false;  // the context cannot copy or draw it: never tried again
    DrawableRect _rect;
    size_t _batch = 0;
    DrawableRect _texturedRect;  // the size the texture was allocated for
    DrawableRect _placedRect;    // where the vertex buffer puts the copy, in the viewport below
    DrawableRect _placedViewport;
    GLuint _texture = 0;
    GLuint _program = 0;
    GLint _textureLocation = -1;
    GLuint _vertexBuffer = 0;
    GLenum _format = GL_RGBA;
};

}  // namespace engine
