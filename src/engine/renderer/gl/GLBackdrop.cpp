#include "engine/renderer/gl/GLBackdrop.h"

#include "engine/base/Log.h"
#include "engine/renderer/gl/GLProgramBuilder.h"

namespace engine {

namespace {

// Positions in clip space and texture coordinates, four corners as one strip.
const char* const kCopyVertexSource = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
}
)";

// A plain texel copy at one texel per pixel, without filtering or blending.
const char* const kCopyFragmentSource = R"(
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

bool operator==(const DrawableRect& a, const DrawableRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

GLBackdrop::~GLBackdrop() {
    if (_texture) {
        glDeleteTextures(1, &_texture);
    }
    if (_program) {
        glDeleteProgram(_program);
    }
    if (_vertexBuffer) {
        glDeleteBuffers(1, &_vertexBuffer);
    }
}

// The batch index counts too: the same rectangle can look different before batch 3 and before
// batch 5.
bool GLBackdrop::holds(const DrawableRect& rect, size_t batch) const {
    return _held && _batch == batch && _rect == rect;
}

bool GLBackdrop::prepare(const gl::ProgramTarget& target) {
    if (_program || _broken) {
        return !_broken;
    }
    _program = gl::buildProgram(kCopyVertexSource, kCopyFragmentSource, target);
    if (!_program) {
        _broken = true;
        return false;
    }
    _textureLocation = glGetUniformLocation(_program, "u_texture");
    glGenBuffers(1, &_vertexBuffer);
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    // A copy must match the framebuffer's channels; without alpha there is none to keep.
    _format = alphaBits > 0 ? GL_RGBA : GL_RGB;
    return true;
}

bool GLBackdrop::capture(const DrawableRect& rect, size_t batch, const gl::ProgramTarget& target) {
    // Cleared first, so that every early return below leaves nothing held.
    _held = false;
    const bool building = !_program && !_broken;
    if (rect.width <= 0 || rect.height <= 0 || !prepare(target)) {
        return building;
    }
    // glGetError hands out one recorded error per call, so older ones are drained here; otherwise
    // the check after the copy could blame it for them.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!_texture) {
        glGenTextures(1, &_texture);
    }
    glBindTexture(GL_TEXTURE_2D, _texture);
    // Only the size matters for the storage: a 64x64 rectangle that moved is copied into the same
    // texture.
    if (_texturedRect.width == rect.width && _texturedRect.height == rect.height) {
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, rect.x, rect.y, rect.width, rect.height);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, _format, rect.width, rect.height, 0, _format, GL_UNSIGNED_BYTE,
                     nullptr);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, rect.x, rect.y, rect.width, rect.height);
        _texturedRect = rect;
    }
    if (glGetError() != GL_NO_ERROR) {
        log("GL: the back buffer cannot be copied into a texture; layers under animations are drawn again");
        _broken = true;
        return building;
    }
    _rect = rect;
    _batch = batch;
    _held = true;
    return building;
}

void GLBackdrop::release() {
    _held = false;
    if (_texture) {
        glDeleteTextures(1, &_texture);
        _texture = 0;
        // Without this a later capture of the same size would copy into a new texture that has no
        // storage.
        _texturedRect = DrawableRect{};
    }
}

void GLBackdrop::lose() {
    _held = false;
    _broken = false;
    _texturedRect = DrawableRect{};
    _placedRect = DrawableRect{};
    _placedViewport = DrawableRect{};
    _texture = 0;
    _program = 0;
    _textureLocation = -1;
    _vertexBuffer = 0;
}

void GLBackdrop::restore(const DrawableRect& viewport) {
    glUseProgram(_program);
    glUniform1i(_textureLocation, 0);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    if (!(_placedRect == _rect) || !(_placedViewport == viewport)) {
        // Window pixels to clip space: in a viewport at x 0 and 800 wide, pixel 200 gives 2 * 200
        // / 800 - 1 = -0.5.
        const auto clipX = [&](int x) { return 2.0f * float(x - viewport.x) / float(viewport.width) - 1.0f; };
        const auto clipY = [&](int y) {
            return 2.0f * float(y - viewport.y) / float(viewport.height) - 1.0f;
        };
        const float x0 = clipX(_rect.x), x1 = clipX(_rect.x + _rect.width);
        const float y0 = clipY(_rect.y), y1 = clipY(_rect.y + _rect.height);
        // Each corner is x, y, u, v. The window and the texture both count rows from the bottom,
        // so y0 goes with v 0 and nothing is flipped.
        const float corners[16] = {x0, y0, 0, 0, x1, y0, 1, 0, x0, y1, 0, 1, x1, y1, 1, 1};
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        _placedRect = _rect;
        _placedViewport = viewport;
    }
    const auto stride = static_cast<GLsizei>(4 * sizeof(float));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    // The copy must replace what is there, not mix with it; blending goes back on because
    // executeFrame() enables it just once for all batches.
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glEnable(GL_BLEND);
}

}  // namespace engine
