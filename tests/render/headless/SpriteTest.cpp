/*
 * Draws sprites, nine-slice sprites and colour layers into a recording renderer and compares the
 * resulting quads, batches and log lines with values worked out by hand. Most tests build a node
 * over a blank in-memory texture and pass it to drawAlone, which leaves out the node's transform,
 * so corners come out in local coordinates. The batching test visits a whole tree instead, because
 * draw handles one node. The frame cache and the log sink are shared by the process, so TearDown
 * resets both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/HeadlessRenderer.h"
#include "engine/renderer/MatrixMath.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"

namespace engine {
namespace {

// Four bytes per pixel, all 255, so the texture is opaque white. Casting the width first makes the
// whole product a size_t. Callers hold the result in a RefPtr to own a share of it for the length
// of the test.
Texture2D* makeTexture(int width, int height) {
    return Texture2D::createWithPixels(std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 255),
                                       width, height);
}

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed; a later log line would otherwise write into a dead vector.
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        setLogSink(nullptr);
        SpriteFrameCache::destroyInstance();
        AutoreleasePool::getInstance().drain();
    }
    // Draws one node in its own space, without its transform.
    const std::vector<Quad>& drawAlone(Node* node) {
        // The result refers to the renderer's own list and not to a copy. Read it before the next
        // call, which begins a new frame.
        renderer.beginFrame();
        node->draw(renderer, makeIdentity(), 0);
        renderer.endFrame();
        return renderer.getQuads();
    }
    HeadlessRenderer renderer;
    std::vector<std::string> logLines;
};

// The picture's lower-left corner is half the trimmed-away size plus the offset. For "trimmed"
// that is (50 - 30) / 2 + 4 = 14 and (30 - 10) / 2 + 2 = 12. Mirroring negates the horizontal
// offset, giving 10 - 4 = 6, and starts u at the region's right edge, 100 + 30 = 130. Texture v
// counts downwards, so an upright picture's bottom is at y plus height: 50 + 10 = 60.
TEST_F(SpriteTest, FramesPlaceTheirPictureInsideTheUntrimmedBox) {
    RefPtr<Texture2D> sheet = makeTexture(200, 100);
    struct Case {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
        bool flipX;
        Rect expectedBox;  // local position of the drawn picture
        float expectedU0;  // u of the bottom-left corner, in pixels
        float expectedV0;
    } cases[] = {
        {"untrimmed", Rect(0, 0, 40, 20), false, Vec2(), Size(40, 20), false, Rect(0, 0, 40, 20), 0, 20},
        // 30 x 10 trimmed from 50 x 30, its centre 4 right of and 2 above the original centre.
        {"trimmed", Rect(100, 50, 30, 10), false, Vec2(4, 2), Size(50, 30), false, Rect(14, 12, 30, 10), 100,
         60},
        {"trimmed mirrored", Rect(100, 50, 30, 10), false, Vec2(4, 2), Size(50, 30), true,
         Rect(6, 12, 30, 10), 130, 60},
        // Rotated: stored as 10 wide, 30 high at (60, 0); the picture's bottom-left is the region's top-left.
        {"rotated", Rect(60, 0, 30, 10), true, Vec2(), Size(30, 10), false, Rect(0, 0, 30, 10), 60, 0},
    };
    for (const Case& c : cases) {
        SpriteFrame* frame = SpriteFrame::create(sheet.get(), c.rect, c.rotated, c.offset, c.original);
        Sprite* sprite = Sprite::createWithSpriteFrame(frame);
        ASSERT_NE(sprite, nullptr) << c.name;
        sprite->setFlippedX(c.flipX);
        EXPECT_TRUE(sprite->getContentSize() == c.original) << c.name;
        EXPECT_TRUE(sprite->isFrameDisplayed(frame)) << c.name;
        const auto& quads = drawAlone(sprite);
        ASSERT_EQ(quads.size(), 1u) << c.name;
        // Corner 0 is the bottom left and corner 3 the top right; these two fix the whole box.
        const QuadVertex& bl = quads[0].corners[0];
        const QuadVertex& tr = quads[0].corners[3];
        EXPECT_FLOAT_EQ(bl.x, c.expectedBox.getMinX()) << c.name;
        EXPECT_FLOAT_EQ(bl.y, c.expectedBox.getMinY()) << c.name;
        EXPECT_FLOAT_EQ(tr.x, c.expectedBox.getMaxX()) << c.name;
        EXPECT_FLOAT_EQ(tr.y, c.expectedBox.getMaxY()) << c.name;
        // Texture coordinates are fractions of the sheet, so its size of 200 x 100 turns them back
        // into pixels.
        EXPECT_FLOAT_EQ(bl.u * 200, c.expectedU0) << c.name;
        EXPECT_FLOAT_EQ(bl.v * 100, c.expectedV0) << c.name;
        EXPECT_EQ(renderer.getBatches()[0].material.texture, sheet.get()) << c.name;
    }
}

TEST_F(SpriteTest, MissingPicturesGiveASpriteThatDrawsNothingWithOneLogLine) {
    struct Case {
        const char* name;
        Sprite* (*make)();
    } cases[] = {
        {"image file", [] { return Sprite::create("no/such/image.png"); }},
        {"frame name", [] { return Sprite::createWithSpriteFrameName("no_such_frame.png"); }},
        {"empty", [] { return Sprite::create(); }},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the count below covers just this sprite's creation and
        // drawing.
        logLines.clear();
        Sprite* sprite = c.make();
        ASSERT_NE(sprite, nullptr) << c.name;
        EXPECT_TRUE(sprite->getContentSize() == Size()) << c.name;
        EXPECT_TRUE(drawAlone(sprite).empty()) << c.name;
        // A sprite created without a picture asked for nothing, so it has nothing to report. For
        // the other two, one line in total also means that drawing the failed sprite does not log
        // again.
        EXPECT_EQ(logLines.size(), std::string(c.name) == "empty" ? 0u : 1u) << c.name;
    }
}

TEST_F(SpriteTest, SettingAFrameSwitchesPictureAndIgnoresNone) {
    RefPtr<Texture2D> sheet = makeTexture(64, 64);
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(sheet.get(), Rect(0, 0, 16, 16)),
                                                    "a.png");
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(sheet.get(), Rect(16, 0, 32, 8)),
                                                    "b.png");
    Sprite* sprite = Sprite::createWithSpriteFrameName("a.png");
    sprite->setSpriteFrame("b.png");
    EXPECT_TRUE(sprite->getTextureRect() == Rect(16, 0, 32, 8));
    EXPECT_TRUE(sprite->getContentSize() == Size(32, 8));
    // The cast picks the overload taking a frame over the one taking a name. A null frame leaves
    // the shown picture as it was.
    sprite->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    EXPECT_TRUE(sprite->getTextureRect() == Rect(16, 0, 32, 8));
    SpriteFrame* b = SpriteFrameCache::getInstance()->getSpriteFrameByName("b.png");
    EXPECT_TRUE(sprite->isFrameDisplayed(b));
    EXPECT_EQ(sprite->getDisplayFrame(), b);
    sprite->setTextureRect(Rect(0, 32, 8, 8));  // a rectangle of its own: no frame is shown any more
    EXPECT_FALSE(sprite->isFrameDisplayed(b));
    EXPECT_TRUE(sprite->getContentSize() == Size(8, 8));
    // The same frame that was set before the custom rectangle must be applied again, so a sprite
    // may not skip it as already shown.
    sprite->setSpriteFrame(b);
    EXPECT_TRUE(sprite->getTextureRect() == Rect(16, 0, 32, 8));
}

TEST_F(SpriteTest, VertexColourIsTheDisplayedColourAndOpacity) {
    RefPtr<Texture2D> texture = makeTexture(8, 8);
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setColor(Color3B(10, 20, 30));
    sprite->setOpacity(40);
    const auto& quads = drawAlone(sprite);
    ASSERT_EQ(quads.size(), 1u);
    for (const QuadVertex& corner : quads[0].corners) {
        EXPECT_TRUE(corner.color == Color4B(10, 20, 30, 40));
    }
    sprite->setOpacity(0);
    // Zero opacity yields no quad at all, not an invisible one. The reference `quads` from above
    // is not read after this second draw.
    EXPECT_TRUE(drawAlone(sprite).empty());
}

TEST_F(SpriteTest, SpritesOfOneTextureShareOneDrawCall) {
    RefPtr<Texture2D> a = makeTexture(8, 8);
    RefPtr<Texture2D> b = makeTexture(8, 8);
    RefPtr<Node> root = Node::create();
    for (int i = 0; i < 50; ++i) {
        Sprite* sprite = Sprite::createWithTexture(a.get());
        sprite->setPosition(Vec2(static_cast<float>(i), 0));
        root->addChild(sprite);
    }
    // Visiting the root reaches its children; drawAlone would draw the root and nothing else.
    renderer.beginFrame();
    root->visit(renderer, makeIdentity(), 0);
    renderer.endFrame();
    EXPECT_EQ(renderer.getStats().drawCalls, 1u);
    EXPECT_EQ(renderer.getStats().quads, 50u);

    // Batches join neighbours in drawing order. The sequence is now fifty of a, one of b, one of
    // a: three runs, three calls. Merging the last sprite into the first run would put it beneath
    // the b sprite.
    root->addChild(Sprite::createWithTexture(b.get()));
    root->addChild(Sprite::createWithTexture(a.get()));
    renderer.beginFrame();
    root->visit(renderer, makeIdentity(), 0);
    renderer.endFrame();
    EXPECT_EQ(renderer.getStats().drawCalls, 3u);
}

// A centre of (10, 10, 10, 10) in a 30 x 30 picture leaves borders of 10 on each side. At width
// 100 the middle column takes 100 - 10 - 10 = 80, so the edges are 0, 10, 90 and 100. An empty
// centre rectangle gives the same borders here, a third of the picture each.
TEST_F(SpriteTest, NineSliceKeepsCornersAndStretchesTheRest) {
    RefPtr<Texture2D> texture = makeTexture(30, 30);
    struct Case {
        const char* name;
        Size size;
        Rect center;
        std::vector<float> xs;  // column edges expected
        std::vector<float> ys;
    } cases[] = {
        {"wide", Size(100, 40), Rect(10, 10, 10, 10), {0, 10, 90, 100}, {0, 10, 30, 40}},
        {"default centre", Size(60, 60), Rect(), {0, 10, 50, 60}, {0, 10, 50, 60}},
        // Narrower than both corners: they shrink to half the width each and the middle column vanishes.
        {"narrow", Size(10, 40), Rect(10, 10, 10, 10), {0, 5, 10}, {0, 10, 30, 40}},
    };
    for (const Case& c : cases) {
        Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(
            SpriteFrame::create(texture.get(), Rect(0, 0, 30, 30)), c.center);
        ASSERT_NE(sprite, nullptr) << c.name;
        sprite->setPreferredSize(c.size);
        const auto& quads = drawAlone(sprite);
        // Edges outnumber the columns between them by one. The narrow case lists three, so it
        // expects 2 x 3 = 6 quads instead of 9: a slice without width is left out rather than
        // drawn empty.
        const size_t columns = c.xs.size() - 1;
        const size_t rows = c.ys.size() - 1;
        ASSERT_EQ(quads.size(), columns * rows) << c.name;
        EXPECT_EQ(renderer.getStats().drawCalls, 1u) << c.name;
        for (size_t row = 0; row < rows; ++row) {
            for (size_t column = 0; column < columns; ++column) {
                // Quads come row by row from the bottom, left to right within a row.
                const Quad& quad = quads[row * columns + column];
                EXPECT_FLOAT_EQ(quad.corners[0].x, c.xs[column]) << c.name << " " << row << "," << column;
                EXPECT_FLOAT_EQ(quad.corners[3].x, c.xs[column + 1]) << c.name << " " << row << "," << column;
                EXPECT_FLOAT_EQ(quad.corners[0].y, c.ys[row]) << c.name << " " << row << "," << column;
                EXPECT_FLOAT_EQ(quad.corners[3].y, c.ys[row + 1]) << c.name << " " << row << "," << column;
            }
        }
        // The bottom-left corner slice shows the picture's bottom-left 10 x 10 pixels.
        EXPECT_FLOAT_EQ(quads[0].corners[0].u * 30, 0) << c.name;
        // From 30 at the bottom up to 20, as v counts downwards. This holds for the narrow case
        // too, where just the columns are squeezed.
        EXPECT_FLOAT_EQ(quads[0].corners[0].v * 30, 30) << c.name;
        EXPECT_FLOAT_EQ(quads[0].corners[3].v * 30, 20) << c.name;
    }
}

TEST_F(SpriteTest, ColourLayerFillsItsSizeWithItsColour) {
    // Without a size the layer takes 750 x 1334, although this fixture sets no backend to ask.
    LayerColor* full = LayerColor::create(Color4B(1, 2, 3, 4));
    EXPECT_TRUE(full->getContentSize() == Size(750, 1334));
    LayerColor* layer = LayerColor::create(Color4B(200, 100, 50, 128), 30, 20);
    const auto& quads = drawAlone(layer);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].corners[3].x, 30);
    EXPECT_FLOAT_EQ(quads[0].corners[3].y, 20);
    EXPECT_TRUE(quads[0].corners[0].color == Color4B(200, 100, 50, 128));
    // A plain colour needs no picture, so its batch carries a null texture.
    EXPECT_EQ(renderer.getBatches()[0].material.texture, nullptr);
}

}  // namespace
}  // namespace engine
