#include <gtest/gtest.h>

#include "engine/renderer/MatrixMath.h"
#include "engine/renderer/QuadGeometry.h"

namespace engine {
namespace {

constexpr float kTexW = 100;
constexpr float kTexH = 50;

struct PixelUV {
    float x, y;  // texture pixels, origin top-left
};

void expectCorners(const Quad& quad, const PixelUV (&expected)[4], const char* name) {
    const char* cornerNames[4] = {"bottom-left", "bottom-right", "top-left", "top-right"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quad.corners[i].u * kTexW, expected[i].x) << name << " " << cornerNames[i];
        EXPECT_FLOAT_EQ(quad.corners[i].v * kTexH, expected[i].y) << name << " " << cornerNames[i];
    }
}

TEST(QuadGeometryTest, FrameCornersForPlainRotatedAndMirroredPictures) {
    // A 30 x 10 picture at (10, 20); packed rotated it fills 10 x 30 pixels of the sheet.
    const Rect frame(10, 20, 30, 10);
    struct Case {
        const char* name;
        bool rotated, flipX, flipY;
        PixelUV corners[4];  // bl, br, tl, tr
    } cases[] = {
        {"plain", false, false, false, {{10, 30}, {40, 30}, {10, 20}, {40, 20}}},
        {"mirrored x", false, true, false, {{40, 30}, {10, 30}, {40, 20}, {10, 20}}},
        {"mirrored y", false, false, true, {{10, 20}, {40, 20}, {10, 30}, {40, 30}}},
        {"rotated", true, false, false, {{10, 20}, {10, 50}, {20, 20}, {20, 50}}},
        {"rotated mirrored x", true, true, false, {{10, 50}, {10, 20}, {20, 50}, {20, 20}}},
    };
    for (const Case& c : cases) {
        Quad quad;
        setQuadTexCoords(quad, regionFromPixels(frame, c.rotated, kTexW, kTexH), c.flipX, c.flipY);
        expectCorners(quad, c.corners, c.name);
    }
}

TEST(QuadGeometryTest, SubRegionsFollowThePictureNotTheSheet) {
    // The right half and upper third of the picture, for plain and rotated packing.
    const Rect frame(10, 20, 30, 12);
    struct Case {
        const char* name;
        bool rotated;
        PixelUV corners[4];
    } cases[] = {
        {"plain", false, {{25, 24}, {40, 24}, {25, 20}, {40, 20}}},
        // Rotated: picture x runs down the sheet from y=20 to 50, picture y runs right from x=10 to 22.
        {"rotated", true, {{18, 35}, {18, 50}, {22, 35}, {22, 50}}},
    };
    for (const Case& c : cases) {
        Quad quad;
        const TextureRegion whole = regionFromPixels(frame, c.rotated, kTexW, kTexH);
        setQuadTexCoords(quad, subRegion(whole, 0.5f, 2.0f / 3.0f, 1.0f, 1.0f));
        expectCorners(quad, c.corners, c.name);
    }
}

TEST(QuadGeometryTest, PositionsGoThroughTheTransform) {
    Mat4 transform = makeIdentity();
    // Scale 2 in x, then move by (100, 50).
    transform.m[0] = 2;
    transform.m[12] = 100;
    transform.m[13] = 50;
    Quad quad;
    setQuadPositions(quad, transform, 0, 0, 10, 20);
    const float expected[4][2] = {{100, 50}, {120, 50}, {100, 70}, {120, 70}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quad.corners[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(quad.corners[i].y, expected[i][1]) << i;
    }
}

}  // namespace
}  // namespace engine
