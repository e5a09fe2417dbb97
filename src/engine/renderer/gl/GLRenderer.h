#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/gl/AfterBurst.h"
#include "engine/renderer/gl/GLBackdrop.h"
#include "engine/renderer/gl/GLBaseLayer.h"
#include "engine/renderer/gl/GLHeaders.h"
#include "engine/renderer/gl/GLProgramBuilder.h"
#include "engine/renderer/gl/ProgramBinaryCache.h"

namespace engine {

// Draws recorded frames with GL. Needs a current GL 2.1 / GLES 2 context for its whole life.
// GPU copies of textures, programs and vertex buffers are made on first use and freed once nothing
// but this renderer holds the engine object any more; a background's texture also while a copy of it
// at the viewport's size stands for it (see GLBaseLayer).
class GLRenderer : public Renderer {
public:
    // Linked programs are kept in `programFolder` between runs; empty: always compiled.
    explicit GLRenderer(std::string programFolder = "");
    ~GLRenderer() override;

    // Builds the built-in program and buffers; false (and a log line) when the context cannot.
    bool init();
    // After the context lost every GPU object (a browser may take a WebGL context away and give it back
    // empty): their names are forgotten, not deleted, the built-in ones are built again and the rest
    // when next drawn, from the engine's objects; the next frame is drawn whole.
    bool rebuild();
    // Where the picture goes in the drawable, in pixels from its lower left; clip rectangles are
    // mapped into it through the projection. The rest of the drawable is cleared.
    void setViewport(int x, int y, int pixelWidth, int pixelHeight);
    // The whole drawable.
    void setViewport(int pixelWidth, int pixelHeight) { setViewport(0, 0, pixelWidth, pixelHeight); }
    float getPixelsPerUnit() const override;
    // The last frame's damage in pixels of the drawable, for presenting only what changed.
    const std::vector<DrawableRect>& getDamagePixels() const { return _damagePixels; }

protected:
    void executeFrame() override;

private:
    struct ProgramEntry {
        RefPtr<Program> program;
        GLuint name = 0;
        std::vector<GLint> locations;  // per uniform of the program's table
        GLint mvpLocation = -1;        // for quads drawn with this program
        const ProgramState* lastState = nullptr;
    };
    struct TextureEntry {
        RefPtr<Texture2D> texture;
        GLuint name = 0;
        uint32_t version = 0;
    };
    struct BufferEntry {
        RefPtr<VertexBuffer> buffer;
        GLuint name = 0;
        uint32_t version = 0;
    };

    GLuint textureName(Texture2D* texture);
    // The whole texture, then every patch laid over it.
    void upload(Texture2D* texture, TextureEntry& entry);
    // The patches written after version `after`, into the GPU copy.
    void uploadPatches(Texture2D* texture, TextureEntry& entry, uint32_t after);
    ProgramEntry* programEntry(Program* program);
    GLuint bufferName(VertexBuffer* buffer);
    // World rectangle to the pixels it touches, one pixel wider on every side, within the drawable.
    DrawableRect coveredPixels(const Rect& world) const;
    // Pixel rectangles of a region; the whole drawable when it is whole.
    void toPixels(const DamageRegion& region, std::vector<DrawableRect>& out) const;
    DrawableRect viewportRect() const {
        return DrawableRect{_viewportX, _viewportY, _viewportWidth, _viewportHeight};
    }
    // Clears the area (unless the whole drawable was just cleared) and draws what meets it.
    void repaint(const DrawableRect& area, bool clear);
    // Copies the background once it is drawn over the whole viewport, when it is to be kept.
    void captureBase(const DrawableRect& area);
    // Whether the frame before drew this batch's custom command too, with the same items before it as
    // the last frame, in the same order. False for a batch of quads, and for a frame drawn whole.
    bool isUnchangedBefore(size_t batch) const;
    // Whether the background batch draws the same quads from the same material as the frame before's,
    // whatever else changed, also in a frame drawn whole.
    bool isBackgroundUnchanged() const;
    // The first custom command with bounds, whose backdrop is kept; -1 when there is none.
    int backdropBatch() const;
    // Keeps the backdrop only while nothing before its command changed (sets _backdropReusable); without
    // one, a frame drawn in part repaints the command's whole rectangle to copy it.
    void checkBackdrop();
    void applyScissor(const DrawableRect& area, int clip);
    // Quads are drawn premultiplied (textures are uploaded so); custom commands blend straight alpha.
    void applyBlend(BlendMode blend, bool premultiplied);
    void drawQuadBatch(const Batch& batch);
    void drawCustomBatch(const Batch& batch);
    void sendUniforms(ProgramEntry& entry, ProgramState& state);
    void releaseUnused();

    bool _ready = false;
    std::string _programFolder;
#if BRICKVALE_GL_PROGRAM_BINARIES
    std::unique_ptr<gl::ProgramBinaryCache> _programBinaries;
#endif
    gl::ProgramTarget _programTarget;
    int _viewportX = 0;
    int _viewportY = 0;
    int _viewportWidth = 0;
    int _viewportHeight = 0;
    Color4F _clearColor{0, 0, 0, 1};  // behind everything the scene draws
    GLuint _quadProgram = 0;
    gl::AfterBurst _compilerRelease;  // after programs are built
    gl::AfterBurst _heapTrim;         // after uploads, whose decoded pixels are freed, and textures let go
    GLint _quadMvpLocation = -1;
    GLint _quadTextureLocation = -1;
    GLuint _quadVertexBuffer = 0;
    GLuint _quadIndexBuffer = 0;
    GLuint _whiteTexture = 0;
    std::unordered_map<const Texture2D*, TextureEntry> _textures;
    std::vector<DrawableRect> _repaintPixels;
    std::vector<DrawableRect> _damagePixels;
    GLBaseLayer _base;
    GLBackdrop _backdrop;
    int _backdropBatch = -1;
    DrawableRect _backdropPixels;    // what that command covers
    bool _backdropReusable = false;  // this frame may put the kept backdrop back
    std::unordered_map<const Program*, ProgramEntry> _programs;
    std::unordered_map<const VertexBuffer*, BufferEntry> _buffers;
};

}  // namespace engine
