#pragma once

#include "engine/base/Mat4.h"
#include "engine/base/Types.h"

namespace engine {

// The few matrix operations drawing needs, over the column-major engine matrix.
inline Mat4 makeIdentity() {
    return Mat4::IDENTITY;
}

inline Mat4 makeOrthographic(float left, float right, float bottom, float top) {
    Mat4 m = Mat4::IDENTITY;
    m.m[0] = 2.0f / (right - left);
    m.m[5] = 2.0f / (top - bottom);
    m.m[10] = -1.0f;
    m.m[12] = -(right + left) / (right - left);
    m.m[13] = -(top + bottom) / (top - bottom);
    return m;
}

// The point (x, y, 0, 1) through `m`, keeping x and y (the engine's transforms are affine in 2D).
inline Vec2 transformPoint(const Mat4& m, float x, float y) {
    return m.apply(Vec2(x, y));
}

inline const float* matrixData(const Mat4& m) {
    return m.m;
}

}  // namespace engine
