#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/renderer/MatrixMath.h"
#include "engine/renderer/Program.h"
#include "engine/renderer/VertexBuffer.h"
#include "engine/scene/Node.h"

namespace engine {

Renderer::Renderer() : _projection(makeIdentity()) {}

Renderer::~Renderer() = default;

void Renderer::setProjection(const Mat4& projection) {
    if (projection != _projection) {
        _projection = projection;
        _forceRedraw = true;
    }
}

void Renderer::setProjectionForVisibleRect(const Vec2& origin, const Size& size) {
    setProjection(makeOrthographic(origin.x, origin.x + size.width, origin.y, origin.y + size.height));
}

void Renderer::renderScene(Node* scene) {
    beginFrame();
    if (scene) {
        scene->visit(*this, Mat4::IDENTITY, 0);
    }
    endFrame();
}

void Renderer::beginFrame() {
    // What was recorded last is what the screen shows; keep it to compare against.
    _quads.swap(_previousQuads);
    _batches.swap(_previousBatches);
    _clipRects.swap(_previousClipRects);
    _quads.clear();
    _batches.clear();
    _clipRects.clear();
    _clipStack.clear();
    _stats = RenderStats();
    _inFrame = true;
}

void Renderer::endFrame() {
    if (!_inFrame) {
        return;
    }
    if (!_clipStack.empty()) {
        log("Renderer: %zu clip rectangles left pushed at the end of the frame", _clipStack.size());
    }
    _lastFrameChanged = _forceRedraw || !sameAsPreviousFrame();
    _forceRedraw = false;
    if (_lastFrameChanged) {
        executeFrame();
    }
    _inFrame = false;
}

namespace {

bool sameBatch(const Renderer::Batch& a, const Renderer::Batch& b) {
    if (a.kind != b.kind || a.clip != b.clip) {
        return false;
    }
    if (a.kind == Renderer::BatchKind::Quads) {
        return a.material == b.material && a.firstQuad == b.firstQuad && a.quadCount == b.quadCount;
    }
    return a.custom.programState == b.custom.programState && a.custom.vertexBuffer == b.custom.vertexBuffer &&
           a.custom.blend == b.custom.blend && a.bufferVersion == b.bufferVersion;
}

bool hasPendingUniforms(const ProgramState& state) {
    for (const ProgramState::Value& value : state.getValues()) {
        if (value.pending) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool Renderer::sameAsPreviousFrame() const {
    static_assert(sizeof(Quad) == 4 * (4 * sizeof(float) + 4),
                  "quads must be free of padding to compare bytes");
    if (_quads.size() != _previousQuads.size() || _batches.size() != _previousBatches.size() ||
        _clipRects.size() != _previousClipRects.size()) {
        return false;
    }
    for (size_t i = 0; i < _batches.size(); ++i) {
        if (!sameBatch(_batches[i], _previousBatches[i]) ||
            (_batches[i].kind == BatchKind::Custom && hasPendingUniforms(*_batches[i].custom.programState))) {
            return false;
        }
    }
    for (size_t i = 0; i < _clipRects.size(); ++i) {
        if (!(_clipRects[i] == _previousClipRects[i])) {
            return false;
        }
    }
    return _quads.empty() ||
           std::memcmp(_quads.data(), _previousQuads.data(), _quads.size() * sizeof(Quad)) == 0;
}

void Renderer::drawQuads(const QuadMaterial& material, const Quad* quads, size_t count) {
    if (count == 0) {
        return;
    }
    const int clip = activeClip();
    if (isClippedAway(clip)) {
        return;
    }
    const auto first = static_cast<uint32_t>(_quads.size());
    _quads.insert(_quads.end(), quads, quads + count);
    Batch* last = _batches.empty() ? nullptr : &_batches.back();
    if (last && last->kind == BatchKind::Quads && last->material == material && last->clip == clip) {
        last->quadCount += static_cast<uint32_t>(count);
    } else {
        _batches.push_back(
            Batch{BatchKind::Quads, material, first, static_cast<uint32_t>(count), {}, 0, clip});
        ++_stats.drawCalls;
    }
    _stats.quads += static_cast<uint32_t>(count);
    _stats.vertices += static_cast<uint32_t>(count) * 4;
}

void Renderer::drawCustom(const CustomCommand& command) {
    if (!command.programState || !command.vertexBuffer) {
        return;
    }
    const int clip = activeClip();
    if (isClippedAway(clip)) {
        return;
    }
    _batches.push_back(Batch{BatchKind::Custom, {}, 0, 0, command, command.vertexBuffer->getVersion(), clip});
    ++_stats.drawCalls;
    _stats.vertices += command.vertexBuffer->getVertexCount();
}

int Renderer::activeClip() const {
    return _clipStack.empty() ? -1 : _clipStack.back();
}

bool Renderer::isClippedAway(int clip) const {
    if (clip < 0) {
        return false;
    }
    const Rect& rect = _clipRects[static_cast<size_t>(clip)];
    return rect.size.width <= 0 || rect.size.height <= 0;
}

void Renderer::pushClip(const Rect& worldRect) {
    Rect rect = worldRect;
    if (!_clipStack.empty()) {
        const Rect& outer = _clipRects[static_cast<size_t>(_clipStack.back())];
        const float minX = std::max(rect.getMinX(), outer.getMinX());
        const float minY = std::max(rect.getMinY(), outer.getMinY());
        const float maxX = std::min(rect.getMaxX(), outer.getMaxX());
        const float maxY = std::min(rect.getMaxY(), outer.getMaxY());
        rect = Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
    }
    _clipRects.push_back(rect);
    _clipStack.push_back(static_cast<int>(_clipRects.size()) - 1);
}

void Renderer::popClip() {
    if (!_clipStack.empty()) {
        _clipStack.pop_back();
    }
}

}  // namespace engine
