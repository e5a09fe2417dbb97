#include "engine/renderer/gl/GLBaseLayer.h"

#include "engine/renderer/Renderer.h"

namespace engine {

namespace {

bool operator==(const DrawableRect& a, const DrawableRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The texture of the first batch when keeping a copy instead is worth it, else null.
Texture2D* keptTexture(const Renderer& renderer, const DrawableRect& viewport) {
    const auto& batches = renderer.getBatches();
    if (batches.empty()) {
        return nullptr;
    }
    const Renderer::Batch& first = batches[GLBaseLayer::kBackground];
    Texture2D* texture = first.material.texture;
    if (first.kind != Renderer::BatchKind::Quads || !texture || first.material.program || first.clip >= 0) {
        return nullptr;
    }
    // The copy must cost less than the storage it lets go.
    if (int64_t(texture->getPixelsWide()) * texture->getPixelsHigh() <
        int64_t(viewport.width) * viewport.height) {
        return nullptr;
    }
    for (size_t i = GLBaseLayer::kAfterBackground; i < batches.size(); ++i) {
        if (batches[i].kind == Renderer::BatchKind::Quads && batches[i].material.texture == texture) {
            return nullptr;
        }
    }
    return texture;
}

}  // namespace

void GLBaseLayer::check(const Renderer& renderer, const DrawableRect& viewport, bool backgroundUnchanged) {
    _candidate = keptTexture(renderer, viewport);
    // Also while a window is being resized, frame after frame, a copy would not last.
    _settled = backgroundUnchanged && _candidateProjection == renderer.getProjection() &&
               _candidateViewport == viewport;
    _candidateProjection = renderer.getProjection();
    _candidateViewport = viewport;
    _reusable = _candidate && _candidate == _texture.get() && _copy.holds(_viewport, kAfterBackground) &&
                _settled && _version == _candidate->getVersion() && _projection == _candidateProjection &&
                _viewport == viewport;
    if (!_reusable) {
        drop();
    }
}

bool GLBaseLayer::capture(const gl::ProgramTarget& target) {
    if (!_candidate) {
        return false;
    }
    const bool built = _copy.capture(_candidateViewport, kAfterBackground, target);
    if (_copy.holds(_candidateViewport, kAfterBackground)) {
        _texture = _candidate;
        _version = _candidate->getVersion();
        _projection = _candidateProjection;
        _viewport = _candidateViewport;
    }
    return built;
}

void GLBaseLayer::lose() {
    _copy.lose();
    _texture.reset();
    _reusable = false;
    _settled = false;
}

void GLBaseLayer::drop() {
    _texture.reset();
    if (_candidate) {
        _copy.forget();  // its storage is about to be taken again
    } else {
        _copy.release();
    }
}

}  // namespace engine
