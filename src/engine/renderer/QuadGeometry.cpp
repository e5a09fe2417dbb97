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

namespace {

// Where [lo, hi] meets the coordinate running from `from` (fraction 0) to `to` (fraction 1): the two
// fractions in increasing order, with the coordinate at each. False when they do not meet.
bool clipRun(float from, float to, float lo, float hi, float fraction[2], float value[2]) {
    if (from == to) {
        return false;
    }
    const float a = std::max(std::min(from, to), lo);
    const float b = std::min(std::max(from, to), hi);
    if (a >= b) {
        return false;
    }
    // Exact at the ends: (to - from) / (to - from) is 1.
    const float fa = (a - from) / (to - from);
    const float fb = (b - from) / (to - from);
    const bool rising = fa < fb;
    fraction[0] = rising ? fa : fb;
    fraction[1] = rising ? fb : fa;
    value[0] = rising ? a : b;
    value[1] = rising ? b : a;
    return true;
}

float mix(float a, float b, float f) {
    return a * (1 - f) + b * f;  // a at 0 and b at 1, exactly
}

uint8_t mixChannel(uint8_t a, uint8_t b, float f) {
    return static_cast<uint8_t>(mix(float(a), float(b), f) + 0.5f);
}

Color4B mixColor(const Color4B& a, const Color4B& b, float f) {
    return {mixChannel(a.r, b.r, f), mixChannel(a.g, b.g, f), mixChannel(a.b, b.b, f),
            mixChannel(a.a, b.a, f)};
}

}  // namespace

bool cutQuad(const Quad& quad, float u0, float v0, float u1, float v1, Quad& out) {
    const QuadVertex& bl = quad.corners[0];
    const QuadVertex& br = quad.corners[1];
    const QuadVertex& tl = quad.corners[2];
    const QuadVertex& tr = quad.corners[3];
    // Which texture coordinate runs along the bottom edge (s) and which up the left one (t).
    bool uAlongS = false;
    if (bl.v == br.v && bl.u == tl.u && tr.u == br.u && tr.v == tl.v) {
        uAlongS = true;
    } else if (!(bl.u == br.u && bl.v == tl.v && tr.v == br.v && tr.u == tl.u)) {
        return false;
    }
    float s[2], t[2], sValue[2], tValue[2];
    if (!clipRun(uAlongS ? bl.u : bl.v, uAlongS ? br.u : br.v, uAlongS ? u0 : v0, uAlongS ? u1 : v1, s,
                 sValue) ||
        !clipRun(uAlongS ? bl.v : bl.u, uAlongS ? tl.v : tl.u, uAlongS ? v0 : u0, uAlongS ? v1 : u1, t,
                 tValue)) {
        return false;
    }
    // On a quad square to the axes each coordinate follows one edge alone, so a cut is a straight line.
    const bool square = bl.x == tl.x && br.x == tr.x && bl.y == br.y && tl.y == tr.y;
    const bool oneColour = bl.color == br.color && bl.color == tl.color && bl.color == tr.color;
    for (int i = 0; i < 4; ++i) {
        const int si = i & 1;
        const int ti = i >> 1;
        const float fs = s[si];
        const float ft = t[ti];
        QuadVertex& corner = out.corners[i];
        if (square) {
            corner.x = mix(bl.x, br.x, fs);
            corner.y = mix(bl.y, tl.y, ft);
        } else {
            corner.x = mix(mix(bl.x, br.x, fs), mix(tl.x, tr.x, fs), ft);
            corner.y = mix(mix(bl.y, br.y, fs), mix(tl.y, tr.y, fs), ft);
        }
        corner.u = uAlongS ? sValue[si] : tValue[ti];
        corner.v = uAlongS ? tValue[ti] : sValue[si];
        corner.color = oneColour
                           ? bl.color
                           : mixColor(mixColor(bl.color, br.color, fs), mixColor(tl.color, tr.color, fs), ft);
    }
    return true;
}

}  // namespace engine
