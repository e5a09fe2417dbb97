#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Types.h"
#include "engine/renderer/DamageRegion.h"
#include "engine/renderer/RenderTypes.h"

namespace engine {

class Node;
class Program;
class ProgramState;
class Texture2D;
class VertexBuffer;

// How a run of quads is drawn. Consecutive quads with equal materials and clip share one draw call.
struct QuadMaterial {
    Texture2D* texture = nullptr;  // none: plain colour
    Program* program = nullptr;    // none: the built-in textured, vertex-coloured program
    BlendMode blend = BlendMode::Alpha;
    bool operator==(const QuadMaterial& o) const {
        return texture == o.texture && program == o.program && blend == o.blend;
    }
    bool operator!=(const QuadMaterial& o) const { return !(*this == o); }
};

// A draw with its own program and vertex buffer (triangles, no index buffer). Its uniforms are the
// values set on the program state when it is queued.
struct CustomCommand {
    ProgramState* programState = nullptr;
    VertexBuffer* vertexBuffer = nullptr;
    BlendMode blend = BlendMode::Alpha;
    // What it covers in world units; an empty rectangle stands for the whole view.
    Rect bounds;
    // A part of the bounds whose pixels stay the same when only uniform values change from one frame
    // to the next, as its shader is written (the inside of a turning ring); empty when there is none.
    Rect stillArea;
};

// Nodes draw into this during a visit. The frame is recorded as a list of batches and compared with
// the frame before: where they differ is the frame's damage. A frame without damage is not handed to
// the backend, and the screen keeps showing the frame before. Otherwise the backend repaints only the
// damage, joined with the damage of the frames its back buffer missed (see setBackBufferAge). Buffers
// keep their capacity, so a steady frame allocates nothing.
class Renderer {
public:
    enum class BatchKind : uint8_t { Quads, Custom };
    struct Batch {
        BatchKind kind;
        QuadMaterial material;  // Quads
        uint32_t firstQuad;
        uint32_t quadCount;
        CustomCommand custom;    // Custom
        uint32_t bufferVersion;  // Custom: the vertex buffer's version when queued
        int clip;                // index into getClipRects(), -1 for none
        Rect bounds;             // world units, within the clip; zero size for the whole view
    };

    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Maps design units to clip space; set from the visible rectangle before drawing. A new projection
    // changes the picture even when the quads stay the same.
    void setProjection(const Mat4& projection);
    const Mat4& getProjection() const { return _projection; }
    // Orthographic projection of the rectangle with lower-left `origin` and `size`.
    void setProjectionForVisibleRect(const Vec2& origin, const Size& size);
    // Device pixels per design unit across, so text can be rasterised at the size it is shown.
    virtual float getPixelsPerUnit() const { return 1.0f; }

    // One whole frame of `scene`: begin, visit from the identity transform, end.
    void renderScene(Node* scene);
    void beginFrame();
    void endFrame();
    // Whether the last endFrame handed a new picture to the backend.
    bool lastFrameChanged() const { return _lastFrameChanged; }
    // The next frame is drawn whole even if it looks the same (lost window contents, resize, new scene).
    void forceRedraw() { _forceRedraw = true; }
    // Where the last frame differs from the one shown before it; whole after forceRedraw.
    const DamageRegion& getFrameDamage() const { return _damage; }
    // What the last frame repainted in the back buffer.
    const DamageRegion& getRepaint() const { return _repaint; }
    // How many frames ago the buffer the next frame is drawn into was last drawn, as the window system
    // tells after presenting: 1 when it keeps the last frame, 0 when its contents are unknown.
    void setBackBufferAge(int frames) { _backBufferAge = frames; }

    void drawQuads(const QuadMaterial& material, const Quad* quads, size_t count);
    void drawQuad(const QuadMaterial& material, const Quad& quad) { drawQuads(material, &quad, 1); }
    void drawCustom(const CustomCommand& command);

    // Clip rectangles in world coordinates; nested ones intersect.
    void pushClip(const Rect& worldRect);
    void popClip();

    const RenderStats& getStats() const { return _stats; }
    const std::vector<Batch>& getBatches() const { return _frame.batches; }
    const std::vector<Quad>& getQuads() const { return _frame.quads; }
    const std::vector<Rect>& getClipRects() const { return _frame.clipRects; }

protected:
    // Draws the recorded frame.
    virtual void executeFrame() = 0;
    RenderStats& stats() { return _stats; }
    // The frame before, as recorded, while the last one is drawn: what the screen showed.
    const std::vector<Batch>& getPreviousBatches() const { return _previous.batches; }
    const std::vector<Quad>& getPreviousQuads() const { return _previous.quads; }
    const std::vector<Rect>& getPreviousClipRects() const { return _previous.clipRects; }
    // How many leading items (quads and custom commands, in drawing order) the last frame shares with
    // the frame before; none after a forced redraw, which compares nothing.
    size_t getUnchangedItems() const { return _unchangedItems; }
    // The same custom command (program state and vertex buffer) over the same bounds and clip.
    static bool sameCustomPlace(const Batch& now, const Batch& before);

private:
    // One quad, or one custom command, in drawing order.
    struct Item {
        uint32_t batch;
        uint32_t quad;  // index into the quads; unused for a custom command
    };
    struct Frame {
        std::vector<Quad> quads;
        std::vector<Batch> batches;
        std::vector<Rect> clipRects;
        std::vector<Item> items;
        void clear();
    };
    // Frames the back buffer may have missed; older ones mean a whole repaint.
    static constexpr int kDamageHistory = 3;

    // The quads as drawn from the page a picture lies in, cut to its pieces.
    void appendFromPage(const Texture2D& picture, const Quad* quads, size_t count);
    int activeClip() const;
    bool isClippedAway(int clip) const;
    Rect clipped(int clip, const Rect& rect) const;
    void findDamage();
    bool sameItem(size_t current, size_t previous) const;
    void addItemDamage(const Frame& frame, const Item& item);
    // For the same custom command in both frames with only its uniforms changed: its bounds but the
    // still area. False when that does not apply.
    bool addChangingPart(size_t current, size_t previous);
    void planRepaint();

    Mat4 _projection;
    Frame _frame;
    Frame _previous;  // what the screen shows, to tell what changed
    std::vector<int> _clipStack;
    DamageRegion _damage;
    DamageRegion _repaint;
    DamageRegion _history[kDamageHistory];  // damage of the frames drawn before, newest first
    int _backBufferAge = 0;
    size_t _unchangedItems = 0;  // leading items of the frame that match the frame before
    RenderStats _stats;
    bool _inFrame = false;
    bool _forceRedraw = true;
    bool _lastFrameChanged = false;
};

}  // namespace engine
