#include "engine/renderer/gl/GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/renderer/MatrixMath.h"
#include "engine/renderer/Program.h"
#include "engine/renderer/VertexBuffer.h"
#include "engine/renderer/gl/GLProgramBuilder.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {

// Indices are 16-bit (GLES 2), so one draw covers at most this many quads.
constexpr uint32_t kQuadsPerDraw = 65536 / 4;

// The vertex colour is premultiplied here to suit the GL_ONE source factor of quad batches: red at
// half alpha, (1, 0, 0, 0.5), leaves as (0.5, 0, 0, 0.5).
const char* const kQuadVertexSource = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = u_MVPMatrix * vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
}
)";

const char* const kQuadFragmentSource = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// GLES 2 has no base vertex for indexed draws, so the pointers themselves move to the first quad
// and the indices start at 0 again. They refer to whatever is bound to GL_ARRAY_BUFFER at the time
// of the call, so the quad buffer must be bound before.
void setQuadAttributes(uint32_t firstQuad) {
    const auto base = static_cast<uintptr_t>(firstQuad) * sizeof(Quad);
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(QuadVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(base + offsetof(QuadVertex, color)));
}

// The compiler keeps its library of built-in functions for the next program (about 6 MB with Mesa); a
// program built after the release pays a few milliseconds to make it again.
void releaseShaderCompiler() {
    glReleaseShaderCompiler();
    gl::trimHeap();  // what the compiler frees is many small blocks amid the heap
}

}  // namespace

// Makes no GL calls; those wait for init(), when a context must be current.
GLRenderer::GLRenderer(std::string programFolder)
    : _programFolder(std::move(programFolder)),
      _compilerRelease(&releaseShaderCompiler),
      _heapTrim(&gl::trimHeap) {}

// Needs the context current. A texture whose upload failed has the name 0, which glDeleteTextures
// ignores; the built-in objects exist only after init() succeeded.
GLRenderer::~GLRenderer() {
    for (auto& item : _textures) {
        glDeleteTextures(1, &item.second.name);
    }
    for (auto& item : _programs) {
        if (item.second.name) {
            glDeleteProgram(item.second.name);
        }
    }
    for (auto& item : _buffers) {
        glDeleteBuffers(1, &item.second.name);
    }
    if (_ready) {
        glDeleteProgram(_quadProgram);
        glDeleteBuffers(1, &_quadVertexBuffer);
        glDeleteBuffers(1, &_quadIndexBuffer);
        glDeleteTextures(1, &_whiteTexture);
    }
}

bool GLRenderer::init() {
    if (_ready) {
        return true;
    }
    _programTarget.gles = gl::isGlesContext();
#if BRICKVALE_GL_PROGRAM_BINARIES
    _programBinaries = std::make_unique<gl::ProgramBinaryCache>(_programFolder, _programTarget.gles);
    _programTarget.binaries = _programBinaries.get();
#endif
    _quadProgram = gl::buildProgram(kQuadVertexSource, kQuadFragmentSource, _programTarget);
    _compilerRelease.happened();
    if (!_quadProgram) {
        log("GL: the built-in sprite program cannot be built; drawing is off");
        return false;
    }
    _quadMvpLocation = glGetUniformLocation(_quadProgram, "u_MVPMatrix");
    _quadTextureLocation = glGetUniformLocation(_quadProgram, "u_texture");

    std::vector<GLushort> indices(static_cast<size_t>(kQuadsPerDraw) * 6);
    for (uint32_t q = 0; q < kQuadsPerDraw; ++q) {
        const auto v = static_cast<GLushort>(q * 4);
        const GLushort quad[6] = {v,
                                  static_cast<GLushort>(v + 1),
                                  static_cast<GLushort>(v + 2),
                                  static_cast<GLushort>(v + 2),
                                  static_cast<GLushort>(v + 1),
                                  static_cast<GLushort>(v + 3)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<ptrdiff_t>(q) * 6);
    }
    glGenBuffers(1, &_quadIndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &_quadVertexBuffer);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    _ready = true;
    return true;
}

bool GLRenderer::rebuild() {
    _textures.clear();
    _programs.clear();
    _buffers.clear();
    _base.lose();
    _backdrop.lose();
    _ready = false;
    forceRedraw();
    return init();
}

void GLRenderer::setViewport(int x, int y, int pixelWidth, int pixelHeight) {
    if (x != _viewportX || y != _viewportY || pixelWidth != _viewportWidth ||
        pixelHeight != _viewportHeight) {
        _viewportX = x;
        _viewportY = y;
        _viewportWidth = pixelWidth;
        _viewportHeight = pixelHeight;
        // Pixels drawn for the old viewport are in the wrong place, so no part of them can be
        // kept. Equal values must not get here, or every frame would be drawn whole.
        forceRedraw();
    }
}

float GLRenderer::getPixelsPerUnit() const {
    // The projection's x scale is 2 / visible width.
    const float scale = static_cast<float>(_viewportWidth) * getProjection().m[0] * 0.5f;
    return scale > 0 ? scale : 1.0f;
}

namespace {

// Strict comparisons: rectangles that only touch, such as x 0 to 10 and x 10 to 20, share no pixel
// and do not meet.
bool meet(const DrawableRect& a, const DrawableRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// An empty inner rectangle counts as not contained, so a custom command lying outside the viewport
// never leads to a backdrop capture.
bool contains(const DrawableRect& outer, const DrawableRect& inner) {
    return inner.width > 0 && inner.height > 0 && outer.x <= inner.x && outer.y <= inner.y &&
           inner.x + inner.width <= outer.x + outer.width && inner.y + inner.height <= outer.y + outer.height;
}

DrawableRect bounding(const DrawableRect& a, const DrawableRect& b) {
    const int x = std::min(a.x, b.x);
    const int y = std::min(a.y, b.y);
    return DrawableRect{x, y, std::max(a.x + a.width, b.x + b.width) - x,
                        std::max(a.y + a.height, b.y + b.height) - y};
}

// Rectangles that lie apart give a width or height of 0, never a negative one, which glScissor
// would reject as an error.
DrawableRect intersect(const DrawableRect& a, const DrawableRect& b) {
    const int x = std::max(a.x, b.x);
    const int y = std::max(a.y, b.y);
    return DrawableRect{x, y, std::max(0, std::min(a.x + a.width, b.x + b.width) - x),
                        std::max(0, std::min(a.y + a.height, b.y + b.height) - y)};
}

}  // namespace

void GLRenderer::executeFrame() {
    if (!_ready) {
        return;
    }
#if BRICKVALE_GL_PROGRAM_BINARIES
    _programBinaries->frameStarts();
#endif
    _compilerRelease.frameStarts();
    _heapTrim.frameStarts();
    glViewport(_viewportX, _viewportY, _viewportWidth, _viewportHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);

    const auto& quads = getQuads();
    glBindBuffer(GL_ARRAY_BUFFER, _quadVertexBuffer);
    if (!quads.empty()) {
        // Orphan and refill: the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(Quad)), quads.data(),
                     GL_STREAM_DRAW);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIndexBuffer);

    toPixels(getFrameDamage(), _damagePixels);
    toPixels(getRepaint(), _repaintPixels);
    const bool whole = getRepaint().isWhole();
    _base.check(*this, viewportRect(), isBackgroundUnchanged());
    checkBackdrop();
    if (!whole && _base.wantsCapture()) {
        // Once, so that the background can be copied.
        _repaintPixels.clear();
        _repaintPixels.push_back(viewportRect());
    }
    if (whole) {
        // The bars around a letterboxed picture too.
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glEnable(GL_SCISSOR_TEST);
    for (const DrawableRect& area : _repaintPixels) {
        repaint(area, !whole);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    releaseUnused();
}

namespace {

// The items (quads, custom commands) a batch draws.
size_t itemsOf(const Renderer::Batch& batch) {
    return batch.kind == Renderer::BatchKind::Quads ? batch.quadCount : 1;
}

}  // namespace

bool GLRenderer::isUnchangedBefore(size_t batch) const {
    const auto& batches = getBatches();
    if (getFrameDamage().isWhole() || batch >= batches.size() || batches[batch].kind != BatchKind::Custom) {
        return false;
    }
    size_t first = 0;
    for (size_t i = 0; i < batch; ++i) {
        first += itemsOf(batches[i]);
    }
    if (first > getUnchangedItems()) {
        return false;
    }
    // The frame before must have drawn the same command right there, not first something now gone.
    size_t seen = 0;
    for (const Batch& before : getPreviousBatches()) {
        seen += itemsOf(before);
        if (first < seen) {
            return sameCustomPlace(batches[batch], before);
        }
    }
    return false;
}

bool GLRenderer::isBackgroundUnchanged() const {
    const auto& batches = getBatches();
    const auto& previous = getPreviousBatches();
    const size_t at = GLBaseLayer::kBackground;
    if (batches.size() <= at || previous.size() <= at) {
        return false;
    }
    const Batch& now = batches[at];
    const Batch& before = previous[at];
    if (now.kind != BatchKind::Quads || before.kind != BatchKind::Quads || now.material != before.material ||
        now.quadCount != before.quadCount || (now.clip < 0) != (before.clip < 0) ||
        (now.clip >= 0 && !(getClipRects()[static_cast<size_t>(now.clip)] ==
                            getPreviousClipRects()[static_cast<size_t>(before.clip)]))) {
        return false;
    }
    return std::memcmp(&getQuads()[now.firstQuad], &getPreviousQuads()[before.firstQuad],
                       sizeof(Quad) * now.quadCount) == 0;
}

// The index of the first custom batch with real bounds, or -1. Custom batches with empty bounds
// are passed over, since there is no rectangle whose pixels could be kept for them.
int GLRenderer::backdropBatch() const {
    const auto& batches = getBatches();
    for (size_t i = 0; i < batches.size(); ++i) {
        const Batch& batch = batches[i];
        if (batch.kind == BatchKind::Custom && batch.bounds.size.width > 0 && batch.bounds.size.height > 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Decides whether the held backdrop serves this frame and, if not, arranges for a new one. It must
// run after _repaintPixels is filled and before the first repaint().
void GLRenderer::checkBackdrop() {
    _backdropBatch = backdropBatch();
    _backdropPixels = _backdropBatch < 0
                          ? DrawableRect{}
                          : coveredPixels(getBatches()[static_cast<size_t>(_backdropBatch)].bounds);
    // The copy holds only if the command covers the same pixels at the same index and nothing
    // drawn before it has changed.
    _backdropReusable = _backdropBatch >= 0 && !getRepaint().isWhole() &&
                        _backdrop.holds(_backdropPixels, static_cast<size_t>(_backdropBatch)) &&
                        isUnchangedBefore(static_cast<size_t>(_backdropBatch));
    if (_backdropReusable) {
        return;
    }
    if (_backdropBatch < 0) {
        // With no command to lie under, the texture's storage goes too; below, forget() keeps it
        // for the capture to come.
        _backdrop.release();
        return;
    }
    _backdrop.forget();
    if (getRepaint().isWhole()) {
        return;  // a whole frame, the first above all, is not held up by a copy
    }
    // This frame repaints the command's whole rectangle, so that the copy can be taken. The areas it
    // meets join it; joined areas must stay apart, since an area drawn twice would blend twice.
    DrawableRect joined = _backdropPixels;
    // Starts over after each join, because the larger rectangle may now meet an area passed over
    // before. A command at x 100 to 200, y 0 to 100 joined with an area at x 190 to 250, y 50 to
    // 150 grows to x 250, and so reaches one at x 210 to 260, y 0 to 40 that it missed at first.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = _repaintPixels.begin(); it != _repaintPixels.end(); ++it) {
            if (meet(*it, joined)) {
                joined = bounding(joined, *it);
                _repaintPixels.erase(it);
                grew = true;
                break;
            }
        }
    }
    _repaintPixels.push_back(joined);
}

void GLRenderer::repaint(const DrawableRect& area, bool clear) {
    glScissor(area.x, area.y, area.width, area.height);
    const auto& batches = getBatches();
    size_t first = 0;
    if (_backdropReusable && contains(_backdropPixels, area)) {
        _backdrop.restore(viewportRect());
        first = static_cast<size_t>(_backdropBatch);
    } else if (_base.isReusable()) {
        _base.restore();
        first = GLBaseLayer::kAfterBackground;
    } else if (clear) {
        glClear(GL_COLOR_BUFFER_BIT);
    }
    for (size_t i = first; i < batches.size(); ++i) {
        const Batch& batch = batches[i];
        if (i == GLBaseLayer::kAfterBackground) {
            captureBase(area);
        }
        if (clear && static_cast<int>(i) == _backdropBatch && !_backdropReusable &&
            contains(area, _backdropPixels)) {
            // Everything under the command is drawn in this area by now.
            if (_backdrop.capture(_backdropPixels, i, _programTarget)) {
                _compilerRelease.happened();
            }
            glActiveTexture(GL_TEXTURE0);
        }
        const bool everywhere = batch.kind == BatchKind::Custom &&
                                (batch.bounds.size.width <= 0 || batch.bounds.size.height <= 0);
        if (!everywhere && !meet(coveredPixels(batch.bounds), area)) {
            continue;
        }
        applyScissor(area, batch.clip);
        if (batch.kind == BatchKind::Quads) {
            drawQuadBatch(batch);
        } else {
            drawCustomBatch(batch);
        }
    }
    if (batches.size() == GLBaseLayer::kAfterBackground) {
        captureBase(area);
    }
}

// Called for each area, but copies only when this one spans the viewport; a smaller area would
// leave older pixels with later batches in the copy.
void GLRenderer::captureBase(const DrawableRect& area) {
    if (!_base.wantsCapture() || !contains(area, viewportRect())) {
        return;
    }
    if (_base.capture(_programTarget)) {
        _compilerRelease.happened();
    }
    glActiveTexture(GL_TEXTURE0);
}

DrawableRect GLRenderer::coveredPixels(const Rect& world) const {
    if (world.size.width <= 0 || world.size.height <= 0) {
        return DrawableRect{};
    }
    const Vec2 a = transformPoint(getProjection(), world.getMinX(), world.getMinY());
    const Vec2 b = transformPoint(getProjection(), world.getMaxX(), world.getMaxY());
    if (std::isnan(a.x) || std::isnan(a.y) || std::isnan(b.x) || std::isnan(b.y)) {
        return viewportRect();  // nowhere known: wherever it may be drawn
    }
    // Kept to just past the viewport while still floating point: nothing beyond is drawn, and a float
    // outside int's range has no int.
    const auto toPixels = [](float ndc, int origin, int extent) {
        const float pixel = static_cast<float>(origin) + (ndc + 1.0f) * 0.5f * static_cast<float>(extent);
        return std::clamp(pixel, static_cast<float>(origin - 2), static_cast<float>(origin + extent + 2));
    };
    const int x0 = static_cast<int>(std::floor(toPixels(std::min(a.x, b.x), _viewportX, _viewportWidth))) - 1;
    const int x1 = static_cast<int>(std::ceil(toPixels(std::max(a.x, b.x), _viewportX, _viewportWidth))) + 1;
    const int y0 =
        static_cast<int>(std::floor(toPixels(std::min(a.y, b.y), _viewportY, _viewportHeight))) - 1;
    const int y1 = static_cast<int>(std::ceil(toPixels(std::max(a.y, b.y), _viewportY, _viewportHeight))) + 1;
    return intersect(DrawableRect{x0, y0, x1 - x0, y1 - y0}, viewportRect());
}

void GLRenderer::toPixels(const DamageRegion& region, std::vector<DrawableRect>& out) const {
    out.clear();
    if (region.isWhole()) {
        out.push_back(viewportRect());
        return;
    }
    for (const Rect& rect : region.getRects()) {
        const DrawableRect pixels = coveredPixels(rect);
        // A region outside the viewport comes back empty and is dropped, so repaint() does not
        // walk the batches for it.
        if (pixels.width > 0 && pixels.height > 0) {
            out.push_back(pixels);
        }
    }
}

// A negative clip means the batch has no clip rectangle of its own. Otherwise the scissor is the
// part that the clip and the area share, so a clipped batch cannot draw outside the area being
// repainted.
void GLRenderer::applyScissor(const DrawableRect& area, int clip) {
    if (clip < 0) {
        glScissor(area.x, area.y, area.width, area.height);
        return;
    }
    const Rect& rect = getClipRects()[static_cast<size_t>(clip)];
    const Vec2 a = transformPoint(getProjection(), rect.getMinX(), rect.getMinY());
    const Vec2 b = transformPoint(getProjection(), rect.getMaxX(), rect.getMaxY());
    const auto toPixels = [](float ndc, int origin, int extent) {
        return static_cast<float>(origin) + (ndc + 1.0f) * 0.5f * static_cast<float>(extent);
    };
    const float x0 = toPixels(std::min(a.x, b.x), _viewportX, _viewportWidth);
    const float x1 = toPixels(std::max(a.x, b.x), _viewportX, _viewportWidth);
    const float y0 = toPixels(std::min(a.y, b.y), _viewportY, _viewportHeight);
    const float y1 = toPixels(std::max(a.y, b.y), _viewportY, _viewportHeight);
    // Edges go to the nearest pixel, not outwards as in coveredPixels(), so two clips sharing an
    // edge neither overlap nor leave a gap. Edges at 100.4 and 200.5 become 100 and 201, a width
    // of 101.
    const auto left = static_cast<GLint>(std::floor(x0 + 0.5f));
    const auto bottom = static_cast<GLint>(std::floor(y0 + 0.5f));
    const DrawableRect clipPixels{left, bottom, std::max(0, static_cast<GLint>(std::floor(x1 + 0.5f)) - left),
                                  std::max(0, static_cast<GLint>(std::floor(y1 + 0.5f)) - bottom)};
    const DrawableRect scissor = intersect(area, clipPixels);
    glScissor(scissor.x, scissor.y, scissor.width, scissor.height);
}

// Premultiplied colours already carry their alpha, so multiplying by it again would darken soft
// edges. Additive differs only in keeping the destination at full strength.
void GLRenderer::applyBlend(BlendMode blend, bool premultiplied) {
    const GLenum source = premultiplied ? GL_ONE : GL_SRC_ALPHA;
    glBlendFunc(source, blend == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

void GLRenderer::drawQuadBatch(const Batch& batch) {
    GLint mvpLocation = _quadMvpLocation;
    if (batch.material.program) {
        ProgramEntry* entry = programEntry(batch.material.program);
        if (!entry) {
            // The program failed to build; the batch is left out and not drawn with the built-in
            // one.
            return;
        }
        glUseProgram(entry->name);
        mvpLocation = entry->mvpLocation;
    } else {
        glUseProgram(_quadProgram);
        glUniform1i(_quadTextureLocation, 0);
    }
    glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, matrixData(getProjection()));
    const GLuint texture = batch.material.texture ? textureName(batch.material.texture) : _whiteTexture;
    // A texture that could not be read has the name 0 and is drawn as plain white times the vertex
    // colour.
    glBindTexture(GL_TEXTURE_2D, texture ? texture : _whiteTexture);
    applyBlend(batch.material.blend, true);
    glBindBuffer(GL_ARRAY_BUFFER, _quadVertexBuffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // 20000 quads starting at quad 10 take two draws: 16384 from quad 10, then 3616 from quad
    // 16394.
    for (uint32_t done = 0; done < batch.quadCount; done += kQuadsPerDraw) {
        const uint32_t count = std::min(kQuadsPerDraw, batch.quadCount - done);
        setQuadAttributes(batch.firstQuad + done);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
    }
}

void GLRenderer::drawCustomBatch(const Batch& batch) {
    ProgramState& state = *batch.custom.programState;
    ProgramEntry* entry = programEntry(state.getProgram());
    VertexBuffer& buffer = *batch.custom.vertexBuffer;
    const GLuint bufferId = bufferName(&buffer);
    if (!entry || !bufferId) {
        return;
    }
    glUseProgram(entry->name);
    sendUniforms(*entry, state);
    applyBlend(batch.custom.blend, false);  // a custom shader's colour is straight
    glBindBuffer(GL_ARRAY_BUFFER, bufferId);
    // Arrays left on by a quad batch would still point into the quad buffer; only those named by
    // the layout are switched on again.
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    for (const VertexAttribute& attribute : buffer.getLayout()) {
        glEnableVertexAttribArray(attribute.location);
        glVertexAttribPointer(attribute.location, static_cast<GLint>(attribute.components), GL_FLOAT,
                              GL_FALSE, static_cast<GLsizei>(buffer.getStride()),
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(attribute.offset)));
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(buffer.getVertexCount()));
}

// Sends only values that changed, since a GL program keeps its uniforms between draws. The program
// must be in use already, because the glUniform calls act on the current one.
void GLRenderer::sendUniforms(ProgramEntry& entry, ProgramState& state) {
    // The program still holds another state's values, so all of this one's must go out, changed or
    // not. Two states taking turns on one program therefore resend everything at each switch.
    if (entry.lastState != &state) {
        state.markAllPending();
        entry.lastState = &state;
    }
    const auto& uniforms = entry.program->getUniforms();
    const auto& values = state.getValues();
    for (size_t i = 0; i < values.size(); ++i) {
        // A location of -1 means the linked program does not use this uniform. Uniforms, values
        // and locations share one index, so their order must agree.
        if (!values[i].pending || entry.locations[i] < 0) {
            continue;
        }
        const GLint location = entry.locations[i];
        const float* data = values[i].data;
        switch (uniforms[i].type) {
            case UniformType::Float:
                glUniform1f(location, data[0]);
                break;
            case UniformType::Vec2:
                glUniform2fv(location, 1, data);
                break;
            case UniformType::Vec3:
                glUniform3fv(location, 1, data);
                break;
            case UniformType::Vec4:
                glUniform4fv(location, 1, data);
                break;
            case UniformType::Mat4:
                glUniformMatrix4fv(location, 1, GL_FALSE, data);
                break;
            case UniformType::Int:
            case UniformType::Sampler2D:
                // Integers and texture units are stored as floats as well: 3.0 is sent as 3.
                glUniform1i(location, static_cast<GLint>(data[0]));
                break;
        }
    }
    state.clearPending();
}

GLRenderer::ProgramEntry* GLRenderer::programEntry(Program* program) {
    auto found = _programs.find(program);
    if (found == _programs.end()) {
        ProgramEntry entry;
        entry.program = program;
        entry.name =
            gl::buildProgram(program->getVertexSource(), program->getFragmentSource(), _programTarget);
        _compilerRelease.happened();
        for (const UniformInfo& uniform : program->getUniforms()) {
            // An entry is added even for a failed build, so the list stays parallel to the
            // program's uniforms.
            entry.locations.push_back(entry.name ? glGetUniformLocation(entry.name, uniform.name.c_str())
                                                 : -1);
        }
        entry.mvpLocation = entry.name ? glGetUniformLocation(entry.name, "u_MVPMatrix") : -1;
        found = _programs.emplace(program, std::move(entry)).first;
    }
    // A program that failed to build stays in the table, so it is reported once, not every frame.
    return found->second.name ? &found->second : nullptr;
}

// Returns the GL buffer with the current contents in it. An upload leaves that buffer bound, so
// callers bind the one they need afterwards.
GLuint GLRenderer::bufferName(VertexBuffer* buffer) {
    BufferEntry& entry = _buffers[buffer];
    if (!entry.buffer) {
        entry.buffer = buffer;
        glGenBuffers(1, &entry.name);
        // Any version other than the current one forces the first upload. For version 0 the
        // subtraction wraps to 4294967295, which still differs.
        entry.version = buffer->getVersion() - 1;
    }
    if (entry.version != buffer->getVersion()) {
        glBindBuffer(GL_ARRAY_BUFFER, entry.name);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer->getBytes().size()),
                     buffer->getBytes().data(), GL_STATIC_DRAW);
        entry.version = buffer->getVersion();
        ++stats().bufferUploads;
    }
    return entry.name;
}

// The first use sends the whole picture, later ones only the patches written since the version
// last sent. The result is 0 when the pixels could not be had.
GLuint GLRenderer::textureName(Texture2D* texture) {
    auto found = _textures.find(texture);
    if (found == _textures.end()) {
        TextureEntry entry;
        entry.texture = texture;
        found = _textures.emplace(texture, std::move(entry)).first;
        upload(texture, found->second);
    } else if (found->second.version != texture->getVersion()) {
        uploadPatches(texture, found->second, found->second.version);  // only what was written since
    }
    return found->second.name;
}

void GLRenderer::upload(Texture2D* texture, TextureEntry& entry) {
    // Recorded before anything can fail, so an unreadable texture is not tried again in every
    // frame.
    entry.version = texture->getVersion();
    // Only while uploading: the GPU keeps the pixels, and the texture can read them again.
    std::vector<uint8_t> pixels;
    if (texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0 || !texture->takePixels(pixels)) {
        return;
    }
    if (pixels.empty()) {  // blank: transparent until written
        pixels.assign(size_t(texture->getPixelsWide()) * size_t(texture->getPixelsHigh()) * 4, 0);
    }
    if (!entry.name) {
        glGenTextures(1, &entry.name);
        glBindTexture(GL_TEXTURE_2D, entry.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // GLES 2 samples textures whose sides are not powers of two only with clamped edges and
        // without mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, entry.name);
    }
    // Quad batches blend with a source factor of GL_ONE, so straight colours must be multiplied by
    // their alpha before they are sent.
    if (!texture->isPremultiplied()) {
        Texture2D::premultiply(pixels.data(), pixels.size());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->getPixelsWide(), texture->getPixelsHigh(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    ++stats().textureUploads;
    // Assigning an empty vector gives the memory up at once, where clear() would keep the capacity
    // until the function ends.
    pixels = std::vector<uint8_t>();
    _heapTrim.happened();
    // Starting from 0 puts every patch with a higher version on top of the picture just sent.
    uploadPatches(texture, entry, 0);
}

void GLRenderer::uploadPatches(Texture2D* texture, TextureEntry& entry, uint32_t after) {
    entry.version = texture->getVersion();
    if (!entry.name) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, entry.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const Texture2D::Patch& patch : texture->getPatches()) {
        if (patch.version <= after) {
            continue;
        }
        if (texture->isPremultiplied()) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, patch.x, patch.y, patch.width, patch.height, GL_RGBA,
                            GL_UNSIGNED_BYTE, patch.rgba.data());
        } else {
            // Works on a copy: the patch stays with the texture and may be sent again after a new
            // upload, when premultiplying it in place would have applied alpha twice.
            std::vector<uint8_t> pixels = patch.rgba;
            Texture2D::premultiply(pixels.data(), pixels.size());
            glTexSubImage2D(GL_TEXTURE_2D, 0, patch.x, patch.y, patch.width, patch.height, GL_RGBA,
                            GL_UNSIGNED_BYTE, pixels.data());
        }
        ++stats().rectUploads;
    }
}

// Runs after the last draw, when no batch of this frame needs a GL name any more.
void GLRenderer::releaseUnused() {
    // The background copy replaces this texture on screen, so its GPU storage goes although the
    // scene still uses it. Drawing it again finds no entry and uploads it anew through
    // textureName().
    const auto stoodFor = _textures.find(_base.getStoodFor());
    if (stoodFor != _textures.end()) {
        glDeleteTextures(1, &stoodFor->second.name);
        _textures.erase(stoodFor);
        _heapTrim.happened();
    }
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is taken to mean that the table holds the last reference, so nothing else
        // can draw with the texture. Programs and buffers below follow the same rule.
        if (it->second.texture->getReferenceCount() == 1) {
            glDeleteTextures(1, &it->second.name);
            it = _textures.erase(it);
            _heapTrim.happened();
        } else {
            ++it;
        }
    }
    for (auto it = _programs.begin(); it != _programs.end();) {
        if (it->second.program->getReferenceCount() == 1) {
            if (it->second.name) {
                glDeleteProgram(it->second.name);
            }
            it = _programs.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _buffers.begin(); it != _buffers.end();) {
        if (it->second.buffer->getReferenceCount() == 1) {
            glDeleteBuffers(1, &it->second.name);
            it = _buffers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
