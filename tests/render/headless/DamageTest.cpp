/*
 * Checks which parts of the screen count as damaged between frames, first on a bare DamageRegion,
 * then on frames of plain squares drawn through a HeadlessRenderer. The renderer compares a frame
 * with the one before it, so each expectation depends on the order of the draws. getFrameDamage
 * tells what changed since the previous frame, while getRepaint also takes in what the back buffer
 * missed, going by the age set before the frame. covers demands enough damage; coveredArea sets a
 * limit to it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Ref.h"
#include "engine/renderer/DamageRegion.h"
#include "engine/renderer/HeadlessRenderer.h"

namespace {

using namespace engine;

// Bit 0 of the index picks the x side and bit 1 the y side, so corner 3 lies opposite corner 0:
// square(100, 5) runs from (100, 5) to (110, 15).
Quad square(float x, float y, float side = 10) {
    Quad quad;
    for (int i = 0; i < 4; ++i) {
        quad.corners[i].x = x + side * static_cast<float>(i % 2);
        quad.corners[i].y = y + side * static_cast<float>(i / 2);
    }
    return quad;
}

// The area the rectangles of a region cover; they are disjoint.
float coveredArea(const DamageRegion& region) {
    float area = 0;
    for (const Rect& r : region.getRects()) {
        area += r.size.width * r.size.height;
    }
    return area;
}

// One rectangle of the region must hold all of rect; two that cover it only jointly do not count.
// A whole region lists no rectangles, so isWhole decides after the loop.
bool covers(const DamageRegion& region, const Rect& rect) {
    for (const Rect& r : region.getRects()) {
        if (r.getMinX() <= rect.getMinX() && r.getMinY() <= rect.getMinY() && r.getMaxX() >= rect.getMaxX() &&
            r.getMaxY() >= rect.getMaxY()) {
            return true;
        }
    }
    return region.isWhole();
}

TEST(DamageRegionTest, OverlappingRectanglesJoinAndTheCountStaysSmall) {
    DamageRegion region;
    region.add(Rect(0, 0, 10, 10));
    region.add(Rect(5, 5, 10, 10));  // overlaps: one rectangle
    ASSERT_EQ(region.getRects().size(), 1u);
    // Joining takes the bounding box, 225 in area, although the two inputs cover only 175.
    EXPECT_EQ(region.getRects()[0], Rect(0, 0, 15, 15));
    region.add(Rect(100, 100, 0, 10));  // empty: ignored
    EXPECT_EQ(region.getRects().size(), 1u);

    // Far-apart rectangles stay apart up to the cap; past it the cheapest pair joins.
    for (int i = 1; i <= 6; ++i) {
        region.add(Rect(100.0f * i, 0, 10, 10));
    }
    EXPECT_LE(region.getRects().size(), DamageRegion::kMaxRects);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_TRUE(covers(region, Rect(100.0f * i, 0, 10, 10))) << i;
    }
    const std::vector<Rect>& rects = region.getRects();
    // Disjoint rectangles are what lets coveredArea add up areas without counting a place twice.
    for (size_t a = 0; a < rects.size(); ++a) {
        for (size_t b = a + 1; b < rects.size(); ++b) {
            EXPECT_FALSE(overlap(rects[a], rects[b])) << a << " " << b;
        }
    }

    DamageRegion whole;
    whole.setWhole();
    region.add(whole);
    EXPECT_TRUE(region.isWhole());
    // An empty list can thus mean everything as well as nothing; ask isWhole first.
    EXPECT_TRUE(region.getRects().empty());
}

class FrameDamageTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::getInstance().drain(); }

    // One frame of these squares, in order.
    void draw(const std::vector<Quad>& quads) {
        renderer.beginFrame();
        for (const Quad& quad : quads) {
            // All squares share one state, so frames differ in their quads alone.
            renderer.drawQuad({nullptr, nullptr, BlendMode::Alpha}, quad);
        }
        renderer.endFrame();
    }

    HeadlessRenderer renderer;
};

TEST_F(FrameDamageTest, DamageIsWhereItemsMovedAppearedOrWentAndNoMore) {
    renderer.setBackBufferAge(1);
    const std::vector<Quad> base{square(0, 0), square(100, 0), square(200, 0), square(300, 0)};
    draw(base);
    EXPECT_TRUE(renderer.getFrameDamage().isWhole()) << "the first frame is drawn whole";
    draw(base);
    EXPECT_FALSE(renderer.lastFrameChanged());

    struct Case {
        const char* name;
        std::vector<Quad> next;
        std::vector<Rect> damaged;  // must be covered
        // A move by 5 joins the old and new places into 10 x 15 = 150; the other cases may damage
        // one square, 100. Inserting in the middle shifts the later squares in the list, yet they
        // must not count as changed.
        float maxArea;
    } cases[] = {
        {"moved",
         {square(0, 0), square(100, 5), square(200, 0), square(300, 0)},
         {Rect(100, 0, 10, 10), Rect(100, 5, 10, 10)},
         150},
        {"added in the middle",
         {square(0, 0), square(100, 0), square(150, 50), square(200, 0), square(300, 0)},
         {Rect(150, 50, 10, 10)},
         100},
        {"removed at the end", {square(0, 0), square(100, 0), square(200, 0)}, {Rect(300, 0, 10, 10)}, 100},
        {"recoloured first",
         {[] {
              Quad q = square(0, 0);
              q.corners[0].color = Color4B(1, 2, 3, 4);
              return q;
          }(),
          square(100, 0), square(200, 0), square(300, 0)},
         {Rect(0, 0, 10, 10)},
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        draw(c.next);
        ASSERT_TRUE(renderer.lastFrameChanged());
        const DamageRegion& damage = renderer.getFrameDamage();
        // A whole region would pass both checks below, since covers accepts it and its area adds
        // up to 0.
        ASSERT_FALSE(damage.isWhole());
        for (const Rect& rect : c.damaged) {
            EXPECT_TRUE(covers(damage, rect));
        }
        EXPECT_LE(coveredArea(damage), c.maxArea);
        draw(base);  // and back: the same places again
        for (const Rect& rect : c.damaged) {
            EXPECT_TRUE(covers(renderer.getFrameDamage(), rect));
        }
    }
}

TEST_F(FrameDamageTest, AnOlderBackBufferIsRepaintedWithWhatItMissed) {
    const std::vector<Quad> a{square(0, 0), square(100, 0)};
    const std::vector<Quad> b{square(0, 20), square(100, 0)};
    const std::vector<Quad> c{square(0, 20), square(100, 20)};
    renderer.setBackBufferAge(1);
    draw(a);
    draw(b);
    renderer.setBackBufferAge(2);  // this buffer last showed frame a
    // Two steps are due for repaint: a to b moved the left square, b to c the right one.
    draw(c);
    EXPECT_FALSE(covers(renderer.getFrameDamage(), Rect(0, 0, 10, 10)))
        << "c differs from b only on the right";
    EXPECT_TRUE(covers(renderer.getRepaint(), Rect(0, 0, 10, 10))) << "but the buffer still holds a";
    EXPECT_TRUE(covers(renderer.getRepaint(), Rect(100, 20, 10, 10)));

    renderer.setBackBufferAge(0);  // unknown contents
    draw(a);
    EXPECT_TRUE(renderer.getRepaint().isWhole());
    EXPECT_FALSE(renderer.getFrameDamage().isWhole()) << "what changed on screen is still known";

    renderer.setBackBufferAge(1);
    // Frame a is already on screen, so without this call drawing it again would count as no
    // change.
    renderer.forceRedraw();
    draw(a);
    EXPECT_TRUE(renderer.lastFrameChanged());
    EXPECT_TRUE(renderer.getFrameDamage().isWhole());
}

}  // namespace
