#pragma once

#include "engine/base/Types.h"

namespace engine {

// A 4x4 transform, column-major like GL: m[12], m[13] hold the translation. Node transforms are
// affine in the plane (translate and scale), which is all inverse() supports.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static const Mat4 IDENTITY;

    static Mat4 translation(float x, float y) {
        Mat4 r;
        r.m[12] = x;
        r.m[13] = y;
        return r;
    }
    static Mat4 scale(float sx, float sy) {
        Mat4 r;
        r.m[0] = sx;
        r.m[5] = sy;
        return r;
    }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int col = 0; col < 4; ++col) {
            for (int row = 0; row < 4; ++row) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    sum += m[k * 4 + row] * o.m[col * 4 + k];
                }
                r.m[col * 4 + row] = sum;
            }
        }
        return r;
    }

    // The point (x, y, 0, 1) through this transform.
    Vec2 apply(const Vec2& p) const {
        return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
    }

    // Inverse of the 2D affine part; a degenerate (zero-scale) transform maps everything to the origin.
    Mat4 inverseAffine() const {
        const float det = m[0] * m[5] - m[4] * m[1];
        Mat4 r;
        if (det == 0) {
            r.m[0] = r.m[5] = 0;
            return r;
        }
        const float inv = 1.0f / det;
        r.m[0] = m[5] * inv;
        r.m[1] = -m[1] * inv;
        r.m[4] = -m[4] * inv;
        r.m[5] = m[0] * inv;
        r.m[12] = -(r.m[0] * m[12] + r.m[4] * m[13]);
        r.m[13] = -(r.m[1] * m[12] + r.m[5] * m[13]);
        return r;
    }

    bool operator==(const Mat4& o) const {
        for (int i = 0; i < 16; ++i) {
            if (m[i] != o.m[i]) {
                return false;
            }
        }
        return true;
    }
    bool operator!=(const Mat4& o) const { return !(*this == o); }
};

inline const Mat4 Mat4::IDENTITY = {};

}  // namespace engine
