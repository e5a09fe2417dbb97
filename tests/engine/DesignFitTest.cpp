#include <gtest/gtest.h>

#include "engine/app/DesignFit.h"

namespace {

using engine::letterbox;
using engine::PixelRect;
using engine::Size;

TEST(LetterboxTest, PictureKeepsItsShapeCentredInAnySurface) {
    struct Case {
        Size shape;
        int w, h;  // surface
        PixelRect expected;
    };
    for (const Case& c : {
             Case{Size(450, 800), 450, 800, {0, 0, 450, 800}},  // its own shape: filled exactly
             Case{Size(450, 975), 450, 975, {0, 0, 450, 975}},
             Case{Size(450, 800), 900, 1600, {0, 0, 900, 1600}},     // same shape, larger
             Case{Size(450, 800), 900, 800, {225, 0, 450, 800}},     // wider: bars left and right
             Case{Size(450, 800), 450, 1000, {0, 100, 450, 800}},    // taller: bars above and below
             Case{Size(450, 800), 1920, 1080, {656, 0, 608, 1080}},  // 607.5 wide rounds up
             Case{Size(450, 800), 451, 800, {0, 0, 450, 800}},       // an odd pixel left over goes right
             Case{Size(450, 800), 1, 1, {0, 0, 1, 1}},               // never empty while there are pixels
             Case{Size(450, 800), 0, 800, {0, 0, 0, 0}},             // a minimised window has none
             Case{Size(0, 0), 300, 200, {0, 0, 300, 200}},           // no shape yet: all of it
         }) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const PixelRect r = letterbox(c.shape, c.w, c.h);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

// The design is 750 x 1334, a shade narrower than 9:16.
TEST(NotWiderThanTest, AWindowWiderThanTheDesignGetsItsShapeWhileOthersAreTakenWhole) {
    const Size design(750, 1334);
    struct Case {
        int w, h;
        PixelRect expected;
    };
    for (const Case& c : {
             Case{450, 800, {0, 0, 450, 800}},       // 9:16 is wider by less than a pixel: the width fills
             Case{750, 1334, {0, 0, 750, 1334}},     // the design's own shape
             Case{450, 975, {0, 0, 450, 975}},       // taller: the width fills, more height shows
             Case{1920, 1080, {656, 0, 607, 1080}},  // a desktop screen: the design between bars
             Case{900, 800, {225, 0, 450, 800}},     // any wider shape likewise
             Case{451, 800, {0, 0, 450, 800}},       // a pixel too wide is a pixel of bar
             Case{0, 800, {0, 0, 0, 800}},           // nothing to take
         }) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const PixelRect r = engine::notWiderThan(design, c.w, c.h);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
    const PixelRect any = engine::notWiderThan(Size(), 1920, 1080);
    EXPECT_EQ(any.width, 1920) << "no shape: the width fills whatever the window";
}

}  // namespace
