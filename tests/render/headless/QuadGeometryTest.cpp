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

// A 40 x 20 quad at (100, 50) showing a picture's texture coordinates 0..1 (v downwards), in the
// packings sprites give.
Quad pictureQuad(bool rotated, bool flipX) {
    Quad quad;
    setQuadPositions(quad, makeIdentity(), 100, 50, 140, 70);
    setQuadTexCoords(quad, TextureRegion{0, 0, 1, 1, rotated}, flipX);
    for (int i = 0; i < 4; ++i) {
        quad.corners[i].color = Color4B(10, 20, 30, 40);
    }
    return quad;
}

// Cutting a quad to a part of its picture: the part lands where the whole quad shows it, whatever
// the packing; a part at the quad's own edges keeps them exactly; no part, or coordinates that do not
// run along the edges, give nothing.
TEST(QuadGeometryTest, ACutShowsItsPartOfThePictureWhereTheWholeQuadShowsIt) {
    struct Case {
        const char* name;
        bool rotated, flipX;
        float u0, v0, u1, v1;
        bool cut;
        float x0, y0, x1, y1;  // where the part lies, when cut
    } cases[] = {
        // v runs down the picture, y up the screen: the picture's top quarter is the quad's top.
        {"plain, left half, top quarter", false, false, 0, 0, 0.5f, 0.25f, true, 100, 65, 120, 70},
        {"plain, reaching past the picture", false, false, 0.75f, -1, 2, 0.5f, true, 130, 60, 140, 70},
        {"mirrored: the left half lies right", false, true, 0, 0, 0.5f, 1, true, 120, 50, 140, 70},
        // Turned clockwise: u runs up the quad, v from its left to its right.
        {"rotated, lower u half", true, false, 0, 0, 0.5f, 1, true, 100, 50, 140, 60},
        {"outside the picture", false, false, 1.5f, 0, 2, 1, false, 0, 0, 0, 0},
        {"an empty part", false, false, 0.5f, 0, 0.5f, 1, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quad quad = pictureQuad(c.rotated, c.flipX);
        Quad part;
        ASSERT_EQ(cutQuad(quad, c.u0, c.v0, c.u1, c.v1, part), c.cut);
        if (!c.cut) {
            continue;
        }
        EXPECT_FLOAT_EQ(part.corners[0].x, c.x0);
        EXPECT_FLOAT_EQ(part.corners[0].y, c.y0);
        EXPECT_FLOAT_EQ(part.corners[3].x, c.x1);
        EXPECT_FLOAT_EQ(part.corners[3].y, c.y1);
        for (const QuadVertex& corner : part.corners) {
            // The whole quad maps position to coordinate linearly: the part must agree with it.
            const float fx = (corner.x - 100) / 40;
            const float fy = (corner.y - 50) / 20;
            const float u = c.rotated ? fy : (c.flipX ? 1 - fx : fx);
            const float v = c.rotated ? fx : 1 - fy;
            EXPECT_NEAR(corner.u, u, 1e-6);
            EXPECT_NEAR(corner.v, v, 1e-6);
            EXPECT_EQ(corner.color, Color4B(10, 20, 30, 40));
        }
    }

    Quad twisted = pictureQuad(false, false);
    std::swap(twisted.corners[1].u, twisted.corners[2].u);
    Quad part;
    EXPECT_FALSE(cutQuad(twisted, 0, 0, 0.5f, 0.5f, part)) << "coordinates across the edges";
}

// Pieces cut along one line share it to the bit, and their outer edges are the quad's, also on a quad
// scaled by an awkward factor and at an offset where mixing the corners along an edge rounds off the
// line: drawn side by side they cover every pixel once.
TEST(QuadGeometryTest, PiecesCutAlongALineShareItExactly) {
    Mat4 transform = makeIdentity();
    transform.m[0] = 0.6f;
    transform.m[5] = 0.6f;
    transform.m[12] = 37.3f;
    transform.m[13] = 109.200005f;
    Quad quad;
    setQuadPositions(quad, transform, 0, 0, 512, 1180);
    setQuadTexCoords(quad, TextureRegion{});
    const float line = 147.0f / 1180;
    Quad top, left, right;
    ASSERT_TRUE(cutQuad(quad, 0, 0, 1, line, top));
    ASSERT_TRUE(cutQuad(quad, 0, line, 47.0f / 512, 1, left));
    ASSERT_TRUE(cutQuad(quad, 465.0f / 512, line, 1, 1, right));
    for (const Quad* below : {&left, &right}) {
        for (int corner : {2, 3}) {  // where the pieces below meet the top one, T-junctions included
            EXPECT_EQ(below->corners[corner].y, top.corners[0].y);
        }
    }
    EXPECT_EQ(top.corners[1].y, top.corners[0].y);
    EXPECT_EQ(top.corners[2].x, quad.corners[2].x);
    EXPECT_EQ(top.corners[3].y, quad.corners[3].y);
    EXPECT_EQ(left.corners[0].y, quad.corners[0].y);
    EXPECT_EQ(right.corners[1].x, quad.corners[1].x);
}

}  // namespace
}  // namespace engine
