#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/Label.h"
#include "engine/renderer/HeadlessRenderer.h"
#include "engine/renderer/MatrixMath.h"
#include "engine/scene/Node.h"
#include "engine/text/FontCache.h"
#include "engine/text/TextMeasurer.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TexturePage.h"

namespace engine {
namespace {

// The font the game ships is built into the asset pack; the same face from the system serves here.
const char* const kFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

class LabelTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The pool goes first, so that whatever it still holds is released while the font cache
        // exists.
        AutoreleasePool::getInstance().drain();
        FontCache::destroyInstance();
    }
    // Draws the label without a parent or scene, under the identity transform. The result refers
    // to the renderer's own list, so read it before drawing the next frame.
    const std::vector<Quad>& drawAlone(Label* label) {
        renderer.beginFrame();
        label->draw(renderer, makeIdentity(), 0);
        renderer.endFrame();
        return renderer.getQuads();
    }
    HeadlessRenderer renderer;
};

// Where a label's text lies. The slot is a copy, so a Place keeps the old position after the label
// has moved on to another slot; the page pointer is only compared.
struct Place {
    const Texture2D* page;
    TexturePage::Slot slot;
};

Place placeOf(const Label* label) {
    return {label->getPage(), label->getSlot()};
}

// The page counts too, because slots on two pages can have equal coordinates.
bool samePlace(const Place& a, const Place& b) {
    return a.page == b.page && a.slot.x == b.slot.x && a.slot.y == b.slot.y && a.slot.width == b.slot.width &&
           a.slot.height == b.slot.height;
}

TEST_F(LabelTest, TextIsRasterisedAgainOnlyWhenItsLookChanges) {
    Label* label = Label::createWithTTF("Score", kFont, 32);
    ASSERT_NE(label, nullptr);
    drawAlone(label);
    ASSERT_TRUE(label->getPage());
    EXPECT_GT(label->getSlot().width, 0);
    Place previous = placeOf(label);

    // The changes pile up on one label, so the order of the cases matters: each "same" case
    // repeats a value set by an earlier one, and the alignment changes while the line width of 30
    // is still in force.
    struct Case {
        const char* name;
        std::function<void(Label*)> change;
        bool rerenders;
    } cases[] = {
        {"nothing", [](Label*) {}, false},
        {"position", [](Label* l) { l->setPosition(Vec2(100, 40)); }, false},
        {"same string", [](Label* l) { l->setString("Score"); }, false},
        {"opacity", [](Label* l) { l->setOpacity(90); }, false},
        {"tint", [](Label* l) { l->setColor(Color3B(200, 10, 10)); }, false},
        {"string", [](Label* l) { l->setString("Level 12"); }, true},
        {"text colour", [](Label* l) { l->setTextColor(Color4B(255, 0, 0, 255)); }, true},
        {"same text colour", [](Label* l) { l->setTextColor(Color4B(255, 0, 0, 255)); }, false},
        {"outline", [](Label* l) { l->enableOutline(Color4B(117, 56, 32, 255), 2); }, true},
        {"same outline", [](Label* l) { l->enableOutline(Color4B(117, 56, 32, 255), 2); }, false},
        {"outline colour", [](Label* l) { l->enableOutline(Color4B(0, 0, 0, 255), 2); }, true},
        {"font size", [](Label* l) { l->setTTFConfig(kFont, 40); }, true},
        {"line width", [](Label* l) { l->setMaxLineWidth(30); }, true},
        {"alignment", [](Label* l) { l->setAlignment(TextHAlignment::CENTER); }, true},
    };
    for (const Case& c : cases) {
        c.change(label);
        drawAlone(label);
        drawAlone(label);  // a second frame never renders again
        ASSERT_TRUE(label->getPage()) << c.name;
        // This works only because a new rendering lands in another slot even when its size stays
        // the same, as with a new text colour. Reusing the old slot would look like no rendering
        // at all.
        EXPECT_EQ(!samePlace(placeOf(label), previous), c.rerenders) << c.name;
        previous = placeOf(label);
    }
}

// The pixels of a label's place in its page.
std::vector<uint8_t> shownText(const Label* label) {
    const Texture2D* page = label->getPage();
    const TexturePage::Slot& slot = label->getSlot();
    std::vector<uint8_t> whole;
    if (page) {
        page->copyPixels(whole);
    }
    std::vector<uint8_t> pixels;
    // Rows of the page are its full width apart, at four bytes a pixel. On a page 512 wide, a slot
    // at (10, 20) starts at byte (20 * 512 + 10) * 4 = 41000. Without a page the loop is skipped
    // and the result is empty.
    for (int y = 0; page && y < slot.height; ++y) {
        const uint8_t* row =
            &whole[(size_t(slot.y + y) * size_t(page->getPixelsWide()) + size_t(slot.x)) * 4];
        pixels.insert(pixels.end(), row, row + size_t(slot.width) * 4);
    }
    return pixels;
}

// Looks at the alpha bytes alone, at 3, 7, 11 and so on, so colour in fully transparent pixels is
// not ink. Empty input gives false.
bool anyInk(const std::vector<uint8_t>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] > 0) {
            return true;
        }
    }
    return false;
}

TEST_F(LabelTest, LabelsShareAPageAndDrawInOneCallWhileEachChangeOfTextShowsInTheFrame) {
    RefPtr<Node> parent = Node::create();
    Label* score = Label::createWithTTF("Score", kFont, 32);
    Label* points = Label::createWithTTF("12840", kFont, 30);
    Label* next = Label::createWithTTF("Next", kFont, 32);
    points->setPosition(Vec2(0, 60));
    next->setPosition(Vec2(0, 120));
    parent->addChild(score);
    parent->addChild(points);
    parent->addChild(next);
    renderer.renderScene(parent.get());
    // Three labels in two font sizes need a single call because their quads sample the same page.
    EXPECT_EQ(renderer.getStats().drawCalls, 1u);
    EXPECT_EQ(renderer.getStats().quads, 3u);
    ASSERT_NE(score->getPage(), nullptr);
    EXPECT_EQ(points->getPage(), score->getPage());
    EXPECT_EQ(next->getPage(), score->getPage());
    for (const Label* label : {score, points, next}) {
        EXPECT_TRUE(anyInk(shownText(label)));
    }
    const std::vector<uint8_t> scoreText = shownText(score);
    const std::vector<uint8_t> pointsText = shownText(points);

    // Text of the same size: the quad stays in place, but it samples a new place of the page.
    const TexturePage::Slot before = points->getSlot();
    points->setTextColor(Color4B(255, 0, 0, 255));
    renderer.renderScene(parent.get());
    EXPECT_TRUE(renderer.lastFrameChanged());
    // The new colour is in the page's pixels, not in the quad, so the sampled place is what tells
    // this quad from the last frame's.
    EXPECT_FALSE(points->getSlot().x == before.x && points->getSlot().y == before.y);
    EXPECT_NE(shownText(points), pointsText);
    EXPECT_TRUE(anyInk(shownText(points)));
    EXPECT_EQ(shownText(score), scoreText) << "a neighbour's text is left as it was";
    renderer.renderScene(parent.get());
    EXPECT_FALSE(renderer.lastFrameChanged());

    // Places given back (the old text's, the removed label's) are taken again before new ones.
    const TexturePage::Slot freed = next->getSlot();
    next->removeFromParent();
    // The parent keeps the remaining labels alive through this, so score stays usable below.
    AutoreleasePool::getInstance().drain();
    Label* again = Label::createWithTTF("Next", kFont, 32);
    parent->addChild(again);
    renderer.renderScene(parent.get());
    const TexturePage::Slot& taken = again->getSlot();
    // Two places are free by now, and the test leaves open which of them is taken.
    EXPECT_TRUE((taken.x == freed.x && taken.y == freed.y) || (taken.x == before.x && taken.y == before.y))
        << taken.x << "," << taken.y;
    EXPECT_TRUE(anyInk(shownText(again)));
    EXPECT_EQ(shownText(score), scoreText);
}

TEST_F(LabelTest, ContentSizeFollowsTheMeasuredTextOrTheFixedBox) {
    TextStyle style;
    style.fontFile = kFont;
    style.fontSize = 30;
    // Measuring the same string, font and size directly gives the reference for the sizes below.
    const TextLayout oneLine = TextMeasurer::measure("one two three four", style);
    ASSERT_GT(oneLine.width, 0);

    Label* label = Label::createWithTTF("one two three four", kFont, 30);
    EXPECT_EQ(label->getContentSize().width, static_cast<float>(oneLine.width));
    EXPECT_EQ(label->getContentSize().height, static_cast<float>(oneLine.lineHeight));

    label->enableOutline(Color4B(0, 0, 0, 255), 3);  // three pixels on every side
    // Left and right add 3 + 3 = 6 to the width, and top and bottom the same to the height.
    EXPECT_EQ(label->getContentSize().width, static_cast<float>(oneLine.width + 6));
    EXPECT_EQ(label->getContentSize().height, static_cast<float>(oneLine.lineHeight + 6));
    // A width of 0 takes the border off again, so that the sizes below are those of the bare text.
    label->enableOutline(Color4B(0, 0, 0, 255), 0);

    // Half the width of the single line forces a wrap into at least two lines.
    const float narrow = static_cast<float>(oneLine.width) / 2;
    label->setMaxLineWidth(narrow);
    EXPECT_GT(label->getTextLayout().lines.size(), 1u);
    EXPECT_LE(label->getContentSize().width, narrow);
    EXPECT_EQ(label->getContentSize().height,
              static_cast<float>(oneLine.lineHeight * static_cast<int>(label->getTextLayout().lines.size())));
    // Zero lifts the limit, leaving the fixed width as the only cause of wrapping in the next
    // step.
    label->setMaxLineWidth(0);

    label->setDimensions(narrow, 0);  // fixed width, height follows the wrapped text
    EXPECT_EQ(label->getContentSize().width, narrow);
    EXPECT_GT(label->getContentSize().height, static_cast<float>(oneLine.lineHeight));
    // With both sides fixed, the box alone sets the content size, whatever the text needs.
    label->setDimensions(500, 200);
    EXPECT_TRUE(label->getContentSize() == Size(500, 200));

    label->setString("");
    // Zero on both sides returns to measured sizes, and the empty string then gives an empty size
    // and no quad.
    label->setDimensions(0, 0);
    EXPECT_TRUE(label->getContentSize() == Size());
    EXPECT_TRUE(drawAlone(label).empty());
}

TEST_F(LabelTest, TextSitsInItsBoxAsTheAlignmentsSay) {
    Label* label = Label::createWithTTF("Hi", kFont, 24, Size(200, 100));
    drawAlone(label);
    // Slot sizes are in pixels and serve here as units, which holds at one pixel per unit. They
    // are read once, as aligning a single line leaves its size alone.
    const auto w = static_cast<float>(label->getSlot().width);
    const auto h = static_cast<float>(label->getSlot().height);
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        // The y axis points up, so TOP has the larger y. For text of 30 x 28 the corners would be
        // (0, 72), (85, 36) and (170, 0).
        float x, y;  // expected lower-left corner of the text
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0, 100 - h},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, (200 - w) / 2, (100 - h) / 2},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 200 - w, 0},
    };
    for (const Case& c : cases) {
        label->setAlignment(c.h, c.v);
        const auto& quads = drawAlone(label);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_FLOAT_EQ(quads[0].corners[0].x, c.x) << static_cast<int>(c.h);
        EXPECT_FLOAT_EQ(quads[0].corners[0].y, c.y) << static_cast<int>(c.v);
        // Corner 3 is opposite corner 0, so this is the width of the quad: the text is placed in
        // the box, not stretched to it.
        EXPECT_FLOAT_EQ(quads[0].corners[3].x - quads[0].corners[0].x, w);
    }
}

// A recording renderer on a screen of a chosen density.
class DenseRenderer : public HeadlessRenderer {
public:
    // Reads the field at each call, so a test can change the density between frames of one
    // renderer.
    float getPixelsPerUnit() const override { return density; }
    float density = 1;
};

TEST_F(LabelTest, TextIsRasterisedAtTheScreensDensityAndShownAtItsDesignSize) {
    Label* label = Label::createWithTTF("Best record", kFont, 30);
    const Size design = label->getContentSize();
    DenseRenderer dense;
    // The null page matches no drawn label and density 0 none in the list, so the first round
    // counts as a change on both sides.
    Place previous{};
    float previousDensity = 0;
    // The repeated 2 is the case in which the text must stay where it is; 0.6 checks a screen
    // coarser than the design.
    for (const float density : {1.0f, 2.0f, 2.0f, 0.6f}) {
        dense.density = density;
        dense.beginFrame();
        label->draw(dense, makeIdentity(), 0);
        dense.endFrame();
        ASSERT_EQ(dense.getQuads().size(), 1u) << density;
        const TexturePage::Slot texture = label->getSlot();
        // The text has the shown size in pixels; the quad keeps the design size.
        EXPECT_NEAR(texture.width, design.width * density, 2 + design.width * density * 0.05f) << density;
        // The tolerance is 2 pixels plus 5 percent: a design height of 30 at density 2 should give
        // 60, and 55 to 65 passes.
        EXPECT_NEAR(texture.height, design.height * density, 2 + design.height * density * 0.05f) << density;
        const Quad& quad = dense.getQuads()[0];
        EXPECT_NEAR(quad.corners[3].x - quad.corners[0].x, design.width, 2 + design.width * 0.05f) << density;
        EXPECT_NEAR(quad.corners[3].y - quad.corners[0].y, design.height, 2 + design.height * 0.05f)
            << density;
        // Compares two yes-or-no answers, so it fails both when text is rasterised needlessly and
        // when a new density is missed.
        EXPECT_EQ(samePlace(placeOf(label), previous), density == previousDensity)
            << density << ": rasterised again only when the density changes";
        previous = placeOf(label);
        previousDensity = density;
        // Layout must not depend on the screen, so the content size has to equal the one taken
        // before the first draw.
        EXPECT_TRUE(label->getContentSize() == design) << density;
    }
}

// A 100,000-character text (the menu's "Best Score" of a broken string table) took the game to 4.4 GB:
// the label keeps a picture no larger than the measurer's limit at any density, and the text past it
// is cut.
TEST_F(LabelTest, AnEndlessTextMakesAPictureNoLargerThanTheLimitAtAnyDensity) {
    Label* label = Label::createWithTTF(std::string(100000, 'W'), kFont, 30);
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->getContentSize().width, float(TextMeasurer::kMaxPictureSide));
    EXPECT_LE(label->getContentSize().height, float(TextMeasurer::kMaxPictureSide));
    DenseRenderer dense;
    for (const float density : {1.0f, 4.0f}) {
        SCOPED_TRACE(density);
        dense.density = density;
        dense.beginFrame();
        label->draw(dense, makeIdentity(), 0);
        dense.endFrame();
        ASSERT_TRUE(label->getPage());
        EXPECT_LE(label->getSlot().width, TextMeasurer::kMaxPictureSide);
        EXPECT_LE(label->getSlot().height, TextMeasurer::kMaxPictureSide);
        EXPECT_LE(label->getPage()->getPixelsWide(), 2048);
        EXPECT_LE(label->getPage()->getPixelsHigh(), 2048);
    }
}

}  // namespace
}  // namespace engine
