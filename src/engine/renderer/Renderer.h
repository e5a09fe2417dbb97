#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Types.h"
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
};

// Nodes draw into this during a visit. The frame is recorded as a list of batches and handed to the
// backend at endFrame, unless it is the same as the frame before: then the backend is not called and
// the screen keeps showing that frame. Buffers keep their capacity, so a steady frame allocates nothing.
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
    // The next frame goes to the backend even if it looks the same (lost window contents, resize).
    void forceRedraw() { _forceRedraw = true; }

    void drawQuads(const QuadMaterial& material, const Quad* quads, size_t count);
    void drawQuad(const QuadMaterial& material, const Quad& quad) { drawQuads(material, &quad, 1); }
    void drawCustom(const CustomCommand& command);

    // Clip rectangles in world coordinates; nested ones intersect.
    void pushClip(const Rect& worldRect);
    void popClip();

    const RenderStats& getStats() const { return _stats; }
    const std::vector<Batch>& getBatches() const { return _batches; }
    const std::vector<Quad>& getQuads() const { return _quads; }
    const std::vector<Rect>& getClipRects() const { return _clipRects; }

protected:
    // Draws the recorded frame.
    virtual void executeFrame() = 0;
    RenderStats& stats() { return _stats; }

private:
    int activeClip() const;
    bool isClippedAway(int clip) const;
    bool sameAsPreviousFrame() const;

    Mat4 _projection;
    std::vector<Quad> _quads;
    std::vector<Batch> _batches;
    std::vector<Rect> _clipRects;
    std::vector<int> _clipStack;
    // The frame before, to tell whether anything changed.
    std::vector<Quad> _previousQuads;
    std::vector<Batch> _previousBatches;
    std::vector<Rect> _previousClipRects;
    RenderStats _stats;
    bool _inFrame = false;
    bool _forceRedraw = true;
    bool _lastFrameChanged = false;
};

}  // namespace engine
