#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/renderer/MatrixMath.h"
#include "engine/renderer/Program.h"
#include "engine/renderer/QuadGeometry.h"
#include "engine/renderer/VertexBuffer.h"
#include "engine/scene/Node.h"
#include "engine/textures/Texture2D.h"

namespace engine {

Renderer::Renderer() : _projection(makeIdentity()) {}

Renderer::~Renderer() = default;

// Recorded quads are in world units, so comparing them cannot reveal a new projection; hence the
// forced redraw. Setting an equal one costs nothing, so this may be called every frame.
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
    // A null scene still goes through a full, empty frame, so whatever the frame before drew
    // becomes damage and gets repainted.
    if (scene) {
        scene->visit(*this, Mat4::IDENTITY, 0);
    }
    endFrame();
}

void Renderer::Frame::clear() {
    quads.clear();
    batches.clear();
    clipRects.clear();
    items.clear();
}

void Renderer::beginFrame() {
    // What was recorded last is what the screen shows; keep it to compare against.
    std::swap(_frame, _previous);
    // After the swap this is the record from two frames ago; clearing it lets its storage be
    // filled again.
    _frame.clear();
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
    _damage.clear();
    _unchangedItems = 0;
    if (_forceRedraw) {
        _damage.setWhole();
    } else {
        findDamage();
    }
    _forceRedraw = false;
    _lastFrameChanged = !_damage.isEmpty();
    if (_lastFrameChanged) {
        planRepaint();
        executeFrame();
        for (int i = kDamageHistory - 1; i > 0; --i) {
            _history[i] = _history[i - 1];
        }
        _history[0] = _damage;
    }
    _inFrame = false;
}

// Widens the damage to all that is stale in the buffer about to be drawn into. An age outside 1 to
// kDamageHistory leaves no record to rely on, so everything is repainted.
void Renderer::planRepaint() {
    _repaint = _damage;
    if (_backBufferAge <= 0 || _backBufferAge > kDamageHistory) {
        _repaint.setWhole();
        return;
    }
    // The back buffer holds the frame drawn `age` frames ago: it missed the damage of those since.
    for (int i = 0; i + 1 < _backBufferAge; ++i) {
        // This frame's own damage is already in, so age 1 adds nothing, while age 3 adds
        // _history[0] and _history[1].
        _repaint.add(_history[i]);
    }
}

namespace {

bool hasPendingUniforms(const ProgramState& state) {
    for (const ProgramState::Value& value : state.getValues()) {
        if (value.pending) {
            return true;
        }
    }
    return false;
}

// Takes all four corners because a transform may have turned the quad: corners (0, 0), (3, 1),
// (-1, 3) and (2, 4) give a rectangle at (-1, 0) of size 4 by 4.
Rect quadBounds(const Quad& quad) {
    float minX = quad.corners[0].x;
    float maxX = minX;
    float minY = quad.corners[0].y;
    float maxY = minY;
    for (const QuadVertex& corner : quad.corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool isEmpty(const Rect& rect) {
    return rect.size.width <= 0 || rect.size.height <= 0;
}

}  // namespace

// Decides whether two items paint the same pixels. Clips are compared by rectangle, since an index
// means something only within its own frame. Quads are compared byte by byte, so even 0 against -0
// counts as a change, which costs a repaint but never misses one.
bool Renderer::sameItem(size_t current, size_t previous) const {
    static_assert(sizeof(Quad) == 4 * (4 * sizeof(float) + 4),
                  "quads must be free of padding to compare bytes");
    const Item& a = _frame.items[current];
    const Item& b = _previous.items[previous];
    const Batch& batchA = _frame.batches[a.batch];
    const Batch& batchB = _previous.batches[b.batch];
    if (batchA.kind != batchB.kind || (batchA.clip < 0) != (batchB.clip < 0) ||
        (batchA.clip >= 0 && !(_frame.clipRects[static_cast<size_t>(batchA.clip)] ==
                               _previous.clipRects[static_cast<size_t>(batchB.clip)]))) {
        return false;
    }
    if (batchA.kind == BatchKind::Quads) {
        return batchA.material == batchB.material &&
               std::memcmp(&_frame.quads[a.quad], &_previous.quads[b.quad], sizeof(Quad)) == 0;
    }
    const CustomCommand& x = batchA.custom;
    const CustomCommand& y = batchB.custom;
    // The program state is shared by both frames, so its old values cannot be compared; a pending
    // value is what marks a change. Following the pointer needs no check because drawCustom
    // refuses null.
    return x.programState == y.programState && x.vertexBuffer == y.vertexBuffer && x.blend == y.blend &&
           batchA.bufferVersion == batchB.bufferVersion && batchA.bounds == batchB.bounds &&
           !hasPendingUniforms(*x.programState);
}

void Renderer::addItemDamage(const Frame& frame, const Item& item) {
    const Batch& batch = frame.batches[item.batch];
    if (batch.kind == BatchKind::Custom) {
        if (isEmpty(batch.bounds)) {
            if (batch.clip < 0) {
                _damage.setWhole();
            } else {
                _damage.add(frame.clipRects[static_cast<size_t>(batch.clip)]);
            }
        } else {
            _damage.add(batch.bounds);
        }
        return;
    }
    const Rect bounds = quadBounds(frame.quads[item.quad]);
    // Only what the clip lets through can change on screen.
    _damage.add(batch.clip < 0 ? bounds
                               : intersectionOf(bounds, frame.clipRects[static_cast<size_t>(batch.clip)]));
}

bool Renderer::sameCustomPlace(const Batch& now, const Batch& before) {
    return now.kind == BatchKind::Custom && before.kind == BatchKind::Custom &&
           now.custom.programState == before.custom.programState &&
           now.custom.vertexBuffer == before.custom.vertexBuffer && now.bounds == before.bounds &&
           now.clip == before.clip;
}

// Tried after sameItem has failed. With blend and buffer version also equal, the still area can be
// spared; on false the caller damages the full bounds in both frames.
bool Renderer::addChangingPart(size_t current, size_t previous) {
    const Batch& now = _frame.batches[_frame.items[current].batch];
    const Batch& before = _previous.batches[_previous.items[previous].batch];
    if (!sameCustomPlace(now, before) || now.custom.blend != before.custom.blend ||
        now.bufferVersion != before.bufferVersion) {
        return false;
    }
    const Rect still = intersectionOf(now.custom.stillArea, now.bounds);
    if (isEmpty(still)) {
        return false;
    }
    // The bounds around the still area: full-width bands below and above it, and the sides between.
    const Rect& b = now.bounds;
    // For bounds of 10 by 10 at the origin and a still area from (3, 4) to (7, 8), the strips
    // measure 10 by 4, 10 by 2, 3 by 4 and 3 by 4: together 84, which is 100 less the 16 kept.
    _damage.add(Rect(b.getMinX(), b.getMinY(), b.size.width, still.getMinY() - b.getMinY()));
    _damage.add(Rect(b.getMinX(), still.getMaxY(), b.size.width, b.getMaxY() - still.getMaxY()));
    _damage.add(Rect(b.getMinX(), still.getMinY(), still.getMinX() - b.getMinX(), still.size.height));
    _damage.add(Rect(still.getMaxX(), still.getMinY(), b.getMaxX() - still.getMaxX(), still.size.height));
    return true;
}

void Renderer::findDamage() {
    // A pixel keeps its colour when the items covering it are the same, in the same order. Items are
    // matched from both ends; what lies between differs, item by item when the counts agree.
    const size_t count = _frame.items.size();
    const size_t previousCount = _previous.items.size();
    const size_t shorter = std::min(count, previousCount);
    size_t head = 0;
    while (head < shorter && sameItem(head, head)) {
        ++head;
    }
    _unchangedItems = head;
    size_t tail = 0;
    // Stopping at shorter - head keeps an item from being matched from both ends. Going from A B C
    // D to A B X C D gives head 2 and tail 2, so only X is damaged.
    while (tail < shorter - head && sameItem(count - 1 - tail, previousCount - 1 - tail)) {
        ++tail;
    }
    if (count == previousCount) {
        for (size_t i = head; i < count - tail; ++i) {
            if (!sameItem(i, i) && !addChangingPart(i, i)) {
                // Both places are needed: the new one to draw the item, the old one to uncover
                // what lay beneath it.
                addItemDamage(_frame, _frame.items[i]);
                addItemDamage(_previous, _previous.items[i]);
            }
        }
        return;
    }
    for (size_t i = head; i < count - tail; ++i) {
        addItemDamage(_frame, _frame.items[i]);
    }
    for (size_t i = head; i < previousCount - tail; ++i) {
        addItemDamage(_previous, _previous.items[i]);
    }
}

// Appends the quads and joins them to the last batch when material and clip allow. Only the last
// batch is considered, since joining an earlier one would change the drawing order.
void Renderer::drawQuads(const QuadMaterial& given, const Quad* quads, size_t count) {
    if (count == 0) {
        return;
    }
    const int clip = activeClip();
    if (isClippedAway(clip)) {
        return;
    }
    const auto first = static_cast<uint32_t>(_frame.quads.size());
    QuadMaterial material = given;
    if (Texture2D* page = material.texture ? material.texture->getPage() : nullptr) {
        // A picture placed in a shared page is drawn from the page, so that its neighbours batch with it.
        appendFromPage(*material.texture, quads, count);
        material.texture = page;
    } else {
        _frame.quads.insert(_frame.quads.end(), quads, quads + count);
    }
    // Counted from the growth of the list, not from `count`: two quads of a picture stored in
    // three pieces can add up to six, or none if every cut misses.
    const auto added = static_cast<uint32_t>(_frame.quads.size() - first);
    if (added == 0) {
        return;
    }
    Rect bounds = quadBounds(quads[0]);
    for (size_t i = 1; i < count; ++i) {
        bounds = unionOf(bounds, quadBounds(quads[i]));
    }
    bounds = clipped(clip, bounds);
    Batch* last = _frame.batches.empty() ? nullptr : &_frame.batches.back();
    // Clips are compared by index here, so pushing an equal rectangle again starts a new batch.
    if (last && last->kind == BatchKind::Quads && last->material == material && last->clip == clip) {
        last->quadCount += added;
        // Empty bounds come from quads outside the clip; a union with them could stretch the batch
        // over area it does not touch.
        last->bounds = isEmpty(last->bounds) ? bounds
                       : isEmpty(bounds)     ? last->bounds
                                             : unionOf(last->bounds, bounds);
    } else {
        _frame.batches.push_back(Batch{BatchKind::Quads, material, first, added, {}, 0, clip, bounds});
        ++_stats.drawCalls;
    }
    const auto batch = static_cast<uint32_t>(_frame.batches.size() - 1);
    for (uint32_t i = 0; i < added; ++i) {
        _frame.items.push_back(Item{batch, first + i});
    }
    _stats.quads += added;
    _stats.vertices += added * 4;
}

void Renderer::appendFromPage(const Texture2D& picture, const Quad* quads, size_t count) {
    const Texture2D& page = *picture.getPage();
    const float pageWidth = static_cast<float>(page.getPixelsWide());
    const float pageHeight = static_cast<float>(page.getPixelsHigh());
    const float width = static_cast<float>(picture.getPixelsWide());
    const float height = static_cast<float>(picture.getPixelsHigh());
    const auto& pieces = picture.getPieces();
    // A single piece covering the picture needs no cut, which also keeps quads that cutQuad would
    // turn down, such as those whose texture coordinates do not follow their edges.
    const bool whole = pieces.size() == 1 && pieces[0].width == picture.getPixelsWide() &&
                       pieces[0].height == picture.getPixelsHigh();
    const float scaleU = width / pageWidth;
    const float scaleV = height / pageHeight;
    for (size_t q = 0; q < count; ++q) {
        for (const Texture2D::Piece& piece : pieces) {
            Quad quad = quads[q];
            // Each piece shows the part of the quad over it; what lies between pieces is clear.
            if (!whole && !cutQuad(quads[q], float(piece.x) / width, float(piece.y) / height,
                                   float(piece.x + piece.width) / width,
                                   float(piece.y + piece.height) / height, quad)) {
                continue;
            }
            // Moves picture coordinates to the page. With a picture 64 wide, a page 512 wide and a
            // piece at x 32 stored at pageX 200, the offset is 168 / 512; u 0.5 adds 32 / 512 and
            // lands on 200 / 512.
            const float offsetU = static_cast<float>(piece.pageX - piece.x) / pageWidth;
            const float offsetV = static_cast<float>(piece.pageY - piece.y) / pageHeight;
            for (QuadVertex& corner : quad.corners) {
                corner.u = offsetU + corner.u * scaleU;
                corner.v = offsetV + corner.v * scaleV;
            }
            _frame.quads.push_back(quad);
        }
    }
}

void Renderer::drawCustom(const CustomCommand& command) {
    if (!command.programState || !command.vertexBuffer) {
        return;
    }
    const int clip = activeClip();
    if (isClippedAway(clip)) {
        return;
    }
    // Unknown bounds stand for the whole view, or the clip when there is one.
    const Rect bounds = isEmpty(command.bounds)
                            ? (clip < 0 ? Rect() : _frame.clipRects[static_cast<size_t>(clip)])
                            : clipped(clip, command.bounds);
    // Bounds that were given but lie outside the clip must be dropped here, because an empty
    // rectangle in the batch would be read as the whole view.
    if (!isEmpty(command.bounds) && isEmpty(bounds)) {
        return;
    }
    // The version is copied now, so a later setData on the same buffer shows up as a difference in
    // the next frame.
    _frame.batches.push_back(
        Batch{BatchKind::Custom, {}, 0, 0, command, command.vertexBuffer->getVersion(), clip, bounds});
    _frame.items.push_back(Item{static_cast<uint32_t>(_frame.batches.size() - 1), 0});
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
    return isEmpty(_frame.clipRects[static_cast<size_t>(clip)]);
}

Rect Renderer::clipped(int clip, const Rect& rect) const {
    return clip < 0 ? rect : intersectionOf(rect, _frame.clipRects[static_cast<size_t>(clip)]);
}

// Stores the rectangle already cut to the one around it, so the top of the stack alone describes
// all nesting: (0, 0) to (100, 100), then (50, 50) to (150, 150), leaves (50, 50) to (100, 100).
void Renderer::pushClip(const Rect& worldRect) {
    const Rect rect = _clipStack.empty() ? worldRect : clipped(_clipStack.back(), worldRect);
    _frame.clipRects.push_back(rect);
    _clipStack.push_back(static_cast<int>(_frame.clipRects.size()) - 1);
}

// The rectangle itself stays in the frame, as recorded batches still refer to it by index. A pop
// without a push is ignored.
void Renderer::popClip() {
    if (!_clipStack.empty()) {
        _clipStack.pop_back();
    }
}

}  // namespace engine
