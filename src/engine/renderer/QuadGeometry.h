#pragma once

#include "engine/base/Mat4.h"
#include "engine/base/Types.h"
#include "engine/renderer/RenderTypes.h"

namespace engine {

// Where a quad's picture lies in its texture, in texture coordinates (0..1, v downwards from the
// first pixel row). A rotated region holds the picture turned 90 degrees clockwise, as sheet packers
// store it: the region is `height` wide and `width` high in the texture.
struct TextureRegion {
    float left = 0;
    float top = 0;
    float right = 1;
    float bottom = 1;
    bool rotated = false;
};

// `pixelRect` is the picture's rectangle in texture pixels, origin top-left, size unrotated.
TextureRegion regionFromPixels(const Rect& pixelRect, bool rotated, float textureWidth, float textureHeight);

// Corners of the local rectangle (x0, y0)-(x1, y1) through `transform`.
void setQuadPositions(Quad& quad, const Mat4& transform, float x0, float y0, float x1, float y1);
// Texture coordinates of the region on the corners, mirrored on request.
void setQuadTexCoords(Quad& quad, const TextureRegion& region, bool flippedX = false, bool flippedY = false);
void setQuadColor(Quad& quad, const Color4B& color);

// A sub-rectangle of a region: fractions (fx0, fy0)-(fx1, fy1) of the picture, y upwards as in local
// space. Used by nine-slice drawing.
TextureRegion subRegion(const TextureRegion& region, float fx0, float fy0, float fx1, float fy1);

// The part of `quad` that shows texture coordinates within [u0, u1] x [v0, v1], into `out`: corners
// where the whole quad shows those coordinates, colours as across it. An edge of the part that lies on
// an edge of the quad keeps its corners exactly, and parts cut along one line share it exactly, so
// that pieces drawn side by side cover each pixel once. False when the quad shows none of them, or
// its texture coordinates do not run along its edges.
bool cutQuad(const Quad& quad, float u0, float v0, float u1, float v1, Quad& out);

// The displayed colour and opacity of a node as a vertex colour.
inline Color4B vertexColor(const Color3B& color, uint8_t opacity) {
    return {color.r, color.g, color.b, opacity};
}

}  // namespace engine
