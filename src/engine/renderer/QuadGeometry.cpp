#include "engine/renderer/QuadGeometry.h"

#include <algorithm>

#include "engine/renderer/MatrixMath.h"

namespace engine {

TextureRegion regionFromPixels(const Rect& pixelRect, bool rotated, float textureWidth, float textureHeight) {
    if (textureWidth <= 0 || textureHeight <= 0) {
        return {};
    }
    const float w = rotated ? pixelRect.size.height : pixelRect.size.width;
    const float h = rotated ? pixelRect.size.width : pixelRect.size.height;
    return {pixelRect.origin.x / textureWidth, pixelRect.origin.y / textureHeight,
            (pixelRect.origin.x + w) / textureWidth, (pixelRect.origin.y + h) / textureHeight, rotated};
}

void setQuadPositions(Quad& quad, const Mat4& transform, float x0, float y0, float x1, float y1) {
    const float xs[4] = {x0, x1, x0, x1};
    const float ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = transformPoint(transform, xs[i], ys[i]);
        quad.corners[i].x = p.x;
        quad.corners[i].y = p.y;
    }
}

namespace {

// Texture coordinates of the picture's own corners (bl, br, tl, tr), whatever the packing.
void pictureCorners(const TextureRegion& r, float u[4], float v[4]) {
    if (r.rotated) {
        // Turned clockwise: the picture's left edge lies along the region's top.
        const float us[4] = {r.left, r.left, r.right, r.right};
        const float vs[4] = {r.top, r.bottom, r.top, r.bottom};
        std::copy(us, us + 4, u);
        std::copy(vs, vs + 4, v);
    } else {
        const float us[4] = {r.left, r.right, r.left, r.right};
        const float vs[4] = {r.bottom, r.bottom, r.top, r.top};
        std::copy(us, us + 4, u);
        std::copy(vs, vs + 4, v);
    }
}

}  // namespace

void setQuadTexCoords(Quad& quad, const TextureRegion& region, bool flippedX, bool flippedY) {
    float u[4];
    float v[4];
    pictureCorners(region, u, v);
    for (int i = 0; i < 4; ++i) {
        int source = i;
        if (flippedX) {
            source ^= 1;  // bl <-> br, tl <-> tr
        }
        if (flippedY) {
            source ^= 2;  // bl <-> tl, br <-> tr
        }
        quad.corners[i].u = u[source];
        quad.corners[i].v = v[source];
    }
}

void setQuadColor(Quad& quad, const Color4B& color) {
    for (QuadVertex& corner : quad.corners) {
        corner.color = color;
    }
}

TextureRegion subRegion(const TextureRegion& region, float fx0, float fy0, float fx1, float fy1) {
    TextureRegion sub = region;
    if (region.rotated) {
        // Picture x runs down the region, picture y (upwards) runs from the region's left to its right.
        const float height = region.bottom - region.top;
        const float width = region.right - region.left;
        sub.top = region.top + height * fx0;
        sub.bottom = region.top + height * fx1;
        sub.left = region.left + width * fy0;
        sub.right = region.left + width * fy1;
    } else {
        const float width = region.right - region.left;
        const float height = region.bottom - region.top;
        sub.left = region.left + width * fx0;
        sub.right = region.left + width * fx1;
        sub.bottom = region.bottom - height * fy0;
        sub.top = region.bottom - height * fy1;
    }
    return sub;
}

}  // namespace engine
