#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestWindow.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/gl/GLProgramBuilder.h"
#include "engine/renderer/gl/GLRenderer.h"
#include "engine/renderer/gl/ProgramBinaryCache.h"
#include "engine/testing/TemporaryDir.h"
#include "engine/text/FontCache.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "toolkit/RHShaderNode.h"

namespace engine {
namespace {

constexpr int kSize = 200;  // window pixels; the projection makes one design unit one pixel
const char* const kFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

// A texture whose pixels are given as rows of colours, top row first.
Texture2D* textureOf(int width, int height, const std::vector<Color4B>& pixels) {
    std::vector<uint8_t> rgba;
    for (const Color4B& c : pixels) {
        rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
    return Texture2D::createWithPixels(std::move(rgba), width, height);
}

// Left half one colour, right half another.
Texture2D* halves(int width, int height, Color4B left, Color4B right) {
    std::vector<Color4B> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(x < width / 2 ? left : right);
        }
    }
    return textureOf(width, height, pixels);
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().string());
    }
    return names;
}

std::vector<uint8_t> windowPixels() {
    std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// Clips its subtree to a rectangle of its own space, as a scroll view does.
class ClipNode : public Node {
public:
    static ClipNode* create(const Rect& rect) {
        auto* node = new ClipNode(rect);
        node->init();
        node->autorelease();
        return node;
    }
    void visit(Renderer& renderer, const Mat4& parentTransform, uint32_t flags) override {
        const Mat4 transform = parentTransform * getNodeToParentTransform();
        const Vec2 a = transform.apply(_rect.origin);
        const Vec2 b = transform.apply(Vec2(_rect.getMaxX(), _rect.getMaxY()));
        renderer.pushClip(Rect(a.x, a.y, b.x - a.x, b.y - a.y));
        Node::visit(renderer, parentTransform, flags);
        renderer.popClip();
    }

private:
    explicit ClipNode(const Rect& rect) : _rect(rect) {}
    Rect _rect;
};

using bvtest::ContextKind;
using bvtest::TestWindow;

// Every test runs on desktop GL 2.1 and on OpenGL ES 2.0, the phones' level.
class GLRendererTest : public ::testing::TestWithParam<ContextKind> {
protected:
    void SetUp() override {
        std::string error;
        window = TestWindow::open(GetParam(), kSize, error);
        ASSERT_TRUE(window) << "no " << GetParam().name << " context (run under xvfb-run): " << error;
        ASSERT_EQ(gl::isGlesContext(), GetParam().profile == SDL_GL_CONTEXT_PROFILE_ES)
            << reinterpret_cast<const char*>(glGetString(GL_VERSION));
        FileUtils::getInstance()->addSearchPath(BRICKVALE_RENDER_TEST_DATA "/", true);
        FileUtils::getInstance()->setWritablePath(dataFolder.path());  // the kept programs' key
        renderer = makeRenderer("");
        ASSERT_TRUE(renderer);
        ASSERT_EQ(window->pixelWidth(), kSize);
        root = Node::create();
    }
    void TearDown() override {
        root.reset();
        AutoreleasePool::getInstance().drain();
        renderer.reset();
        window.reset();
        TextureCache::destroyInstance();
        FontCache::destroyInstance();
        Director::destroyInstance();
    }
    // One design unit a pixel, over the whole window; null when its programs cannot be built.
    std::unique_ptr<GLRenderer> makeRenderer(const std::string& programFolder) {
        auto made = std::make_unique<GLRenderer>(programFolder);
        if (!made->init()) {
            return nullptr;
        }
        made->setViewport(window->pixelWidth(), window->pixelHeight());
        made->setProjectionForVisibleRect(Vec2(), Size(kSize, kSize));
        return made;
    }
    bool gles() const { return GetParam().profile == SDL_GL_CONTEXT_PROFILE_ES; }
    void render() {
        renderer->renderScene(root.get());
        glFinish();
    }
    static Color4B pixel(int x, int y) {
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return Color4B(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    static ::testing::AssertionResult near(const Color4B& actual, const Color4B& expected) {
        const auto off = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > 3; };
        if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
            return ::testing::AssertionFailure()
                   << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ") wanted ("
                   << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ")";
        }
        return ::testing::AssertionSuccess();
    }
    template <class T>
    T* place(T* node, float x, float y, Node* parent = nullptr) {
        node->setAnchorPoint(Vec2(0, 0));
        node->setPosition(Vec2(x, y));
        (parent ? parent : root.get())->addChild(node);
        return node;
    }

    engine::testing::TemporaryDir dataFolder{"data"};
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<GLRenderer> renderer;
    RefPtr<Node> root;
};

INSTANTIATE_TEST_SUITE_P(Contexts, GLRendererTest,
                         ::testing::Values(ContextKind{"OpenGL 2.1", SDL_GL_CONTEXT_PROFILE_COMPATIBILITY, 2,
                                                       1},
                                           ContextKind{"OpenGL ES 2.0", SDL_GL_CONTEXT_PROFILE_ES, 2, 0}),
                         [](const ::testing::TestParamInfo<ContextKind>& info) {
                             return info.param.profile == SDL_GL_CONTEXT_PROFILE_ES ? "GLES2" : "GL21";
                         });

TEST_P(GLRendererTest, EveryNodeKindLandsOnItsPixels) {
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), white(255, 255, 255, 255), black(0, 0, 0, 255);
    place(LayerColor::create(red, 100, 100), 0, 0);
    place(LayerColor::create(Color4B(0, 0, 255, 128), 40, 40), 80, 80);  // half over the red square

    RefPtr<Texture2D> greenWhite = halves(20, 10, green, white);
    place(Sprite::createWithTexture(greenWhite.get()), 150, 30);
    place(Sprite::createWithTexture(greenWhite.get()), 150, 60)->setColor(Color3B(255, 0, 0));  // tinted red

    // A 20 x 10 picture, yellow left and cyan right, stored turned clockwise in a 10 x 20 sheet: its left
    // half is the sheet's top half.
    std::vector<Color4B> sheetPixels;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 10; ++x) {
            sheetPixels.push_back(y < 10 ? Color4B(255, 255, 0, 255) : Color4B(0, 255, 255, 255));
        }
    }
    RefPtr<Texture2D> sheet = textureOf(10, 20, sheetPixels);
    place(Sprite::createWithSpriteFrame(SpriteFrame::create(sheet.get(), Rect(0, 0, 20, 10), true)), 150,
          100);

    Label* label = place(Label::createWithTTF("W", kFont, 40), 20, 140);
    label->setTextColor(white);

    RHShaderNode* shader = RHShaderNode::create("", "shaders/flat.frag", 30, 30);
    shader->setMainColor(green);
    shader->setPosition(Vec2(60, 175));  // centred there
    root->addChild(shader);

    Node* faded = place(Node::create(), 120, 180);
    faded->setCascadeOpacityEnabled(true);
    faded->setOpacity(128);
    place(LayerColor::create(white, 10, 10), 0, 0, faded);

    ClipNode* clip = place(ClipNode::create(Rect(0, 0, 25, 10)), 0, 110);
    place(LayerColor::create(white, 50, 10), 0, 0, clip);

    render();
    struct Probe {
        const char* what;
        int x, y;
        Color4B expected;
    } probes[] = {
        {"red layer", 50, 50, red},
        {"blue over red", 90, 90, Color4B(127, 0, 128, 255)},
        {"blue over black", 110, 110, Color4B(0, 0, 128, 255)},
        {"sprite left", 155, 35, green},
        {"sprite right", 165, 35, white},
        {"tinted left", 155, 65, black},
        {"tinted right", 165, 65, red},
        {"rotated left", 155, 105, Color4B(255, 255, 0, 255)},
        {"rotated right", 165, 105, Color4B(0, 255, 255, 255)},
        {"shader centre", 60, 175, green},
        {"shader edge inside", 46, 161, green},
        {"left of shader", 43, 175, black},
        {"cascaded opacity", 125, 185, Color4B(128, 128, 128, 255)},
        {"inside clip", 10, 115, white},
        {"outside clip", 35, 115, black},
        {"empty corner", 195, 5, black},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(near(pixel(p.x, p.y), p.expected)) << p.what;
    }
    // The label's glyph is inside its box and nothing of it outside.
    const Size box = label->getContentSize();
    ASSERT_GT(box.width, 10);
    int lit = 0;
    for (int y = 140; y < 140 + static_cast<int>(box.height); ++y) {
        for (int x = 20; x < 20 + static_cast<int>(box.width); ++x) {
            lit += pixel(x, y).r > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 20);
    EXPECT_TRUE(near(pixel(20 + static_cast<int>(box.width) + 3, 150), black));
}

TEST_P(GLRendererTest, AViewportInsideTheDrawableHoldsThePictureAndItsClipsWithBarsAround) {
    // The design (kSize square) shown at half size in the middle of the drawable, as a letterbox does.
    const Color4B red(255, 0, 0, 255), white(255, 255, 255, 255), black(0, 0, 0, 255);
    renderer->setViewport(kSize / 4, kSize / 4, kSize / 2, kSize / 2);
    place(LayerColor::create(red, kSize, 100), 0, 0);
    ClipNode* clip = place(ClipNode::create(Rect(0, 0, 40, 20)), 0, 120);
    place(LayerColor::create(white, 100, 20), 0, 0, clip);
    render();
    const int q = kSize / 4;
    struct Probe {
        const char* what;
        int x, y;
        Color4B expected;
    } probes[] = {
        {"picture's lower left", q + 2, q + 2, red},
        {"picture's lower right", q + kSize / 2 - 3, q + 2, red},
        {"inside the clip", q + 10, q + 65, white},
        {"past the clip", q + 30, q + 65, black},
        {"left bar", q - 3, q + 10, black},
        {"bar below", q + 10, q - 3, black},
        {"right bar", q + kSize / 2 + 2, q + 10, black},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(near(pixel(p.x, p.y), p.expected)) << p.what;
    }
}

TEST_P(GLRendererTest, SpritesOfOneSheetAreOneDrawCallAndUploadsHappenOnce) {
    RefPtr<Texture2D> texture = halves(4, 4, Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 100; ++i) {
        sprites.push_back(
            place(Sprite::createWithTexture(texture.get()), float(i % 10) * 10, float(i / 10) * 10));
    }
    RHShaderNode* shader = RHShaderNode::create("", "shaders/flat.frag", 20, 20);
    shader->setMainColor(Color4B(0, 255, 0, 255));
    shader->setPosition(Vec2(150, 150));
    root->addChild(shader);

    render();
    EXPECT_EQ(renderer->getStats().drawCalls, 2u);
    EXPECT_EQ(renderer->getStats().quads, 100u);
    EXPECT_EQ(renderer->getStats().vertices, 406u);
    EXPECT_EQ(renderer->getStats().textureUploads, 1u);
    EXPECT_EQ(renderer->getStats().bufferUploads, 1u);
    EXPECT_TRUE(near(pixel(1, 1), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(pixel(93, 91), Color4B(0, 0, 255, 255)));  // right half of the last sprite
    EXPECT_TRUE(near(pixel(95, 95), Color4B(0, 0, 0, 255)));    // between sprites
    EXPECT_TRUE(near(pixel(150, 150), Color4B(0, 255, 0, 255)));

    sprites.back()->setPosition(Vec2(100, 100));
    render();
    ASSERT_TRUE(renderer->lastFrameChanged());
    EXPECT_EQ(renderer->getStats().textureUploads, 0u);
    EXPECT_EQ(renderer->getStats().bufferUploads, 0u);
    EXPECT_TRUE(near(pixel(101, 101), Color4B(255, 0, 0, 255)));
}

// Rows of the window from its lower left, four bytes a pixel.
std::vector<uint8_t> readWindow() {
    std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// Whether the w x h pixels at (ax, ay) and at (bx, by) agree within `tolerance` on every channel.
::testing::AssertionResult sameArea(const std::vector<uint8_t>& rgba, int ax, int ay, int bx, int by, int w,
                                    int h, int tolerance = 1) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* a = &rgba[(size_t(ay + y) * kSize + size_t(ax + x)) * 4];
            const uint8_t* b = &rgba[(size_t(by + y) * kSize + size_t(bx + x)) * 4];
            for (int c = 0; c < 3; ++c) {
                if (std::abs(int(a[c]) - int(b[c])) > tolerance) {
                    return ::testing::AssertionFailure() << "at " << x << "," << y << " channel " << c << ": "
                                                         << int(a[c]) << " against " << int(b[c]);
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The picture with a ring repeating its edge, as pages store it.
std::vector<uint8_t> withRing(int width, int height, const std::vector<Color4B>& pixels) {
    std::vector<uint8_t> rgba;
    for (int y = -1; y <= height; ++y) {
        for (int x = -1; x <= width; ++x) {
            const Color4B& c =
                pixels[size_t(std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1))];
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return rgba;
}

// A picture placed in a page, stretched so that filtering reaches across its edges, shows what it
// shows on a texture of its own; its neighbours in the page batch with it; text written into the page
// later is sent as its rectangle alone; and a renderer that meets the page anew (its pixels dropped
// after the first upload) reads the file again and lays every patch on it again.
TEST_P(GLRendererTest, APicturePlacedInAPageDrawsAsOnItsOwnAndTheOnlyChangesSentArePatches) {
    const std::vector<Color4B> colours = {Color4B(255, 0, 0, 255),   Color4B(0, 255, 0, 255),
                                          Color4B(0, 0, 255, 255),   Color4B(255, 255, 0, 255),
                                          Color4B(0, 255, 255, 255), Color4B(255, 255, 255, 255)};
    RefPtr<Texture2D> own = textureOf(3, 2, colours);
    RefPtr<Texture2D> page =
        Texture2D::createWithFile(FileUtils::getInstance()->fullPathForFilename("pages/empty.png"));
    ASSERT_TRUE(page);
    ASSERT_GE(page->getPixelsWide(), 12);
    ASSERT_GE(page->getPixelsHigh(), 6);
    const std::vector<uint8_t> ringed = withRing(3, 2, colours);
    ASSERT_TRUE(page->writePixels(0, 0, 5, 4, ringed.data()));
    RefPtr<Texture2D> placed = Texture2D::createPlaced("placed", page.get(), 1, 1, 3, 2);
    const std::vector<Color4B> grey(4, Color4B(128, 128, 128, 255));
    ASSERT_TRUE(page->writePixels(6, 0, 4, 4, withRing(2, 2, grey).data()));
    RefPtr<Texture2D> neighbour = Texture2D::createPlaced("neighbour", page.get(), 7, 1, 2, 2);

    place(Sprite::createWithTexture(own.get()), 0, 0)->setScale(20);
    place(Sprite::createWithTexture(placed.get()), 100, 0)->setScale(20);
    place(Sprite::createWithTexture(neighbour.get()), 100, 100)->setScale(10);
    render();
    EXPECT_EQ(renderer->getStats().drawCalls, 2u) << "the page's pictures are one batch";
    EXPECT_EQ(renderer->getStats().textureUploads, 2u);
    EXPECT_EQ(renderer->getStats().rectUploads, 2u);
    EXPECT_TRUE(page->getPixels().empty()) << "the GPU holds the only copy";
    EXPECT_TRUE(sameArea(readWindow(), 0, 0, 100, 0, 60, 40));
    EXPECT_TRUE(near(pixel(110, 110), Color4B(128, 128, 128, 255)));

    const std::vector<Color4B> blue(4, Color4B(0, 0, 255, 255));
    ASSERT_TRUE(page->writePixels(6, 0, 4, 4, withRing(2, 2, blue).data()));
    renderer->forceRedraw();
    render();
    EXPECT_EQ(renderer->getStats().textureUploads, 0u);
    EXPECT_EQ(renderer->getStats().rectUploads, 1u);
    EXPECT_TRUE(near(pixel(110, 110), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(sameArea(readWindow(), 0, 0, 100, 0, 60, 40));

    renderer = std::make_unique<GLRenderer>();
    ASSERT_TRUE(renderer->init());
    renderer->setViewport(window->pixelWidth(), window->pixelHeight());
    renderer->setProjectionForVisibleRect(Vec2(), Size(kSize, kSize));
    render();
    EXPECT_EQ(renderer->getStats().textureUploads, 2u);
    EXPECT_EQ(renderer->getStats().rectUploads, 2u) << "the replaced patch is not laid again";
    EXPECT_TRUE(sameArea(readWindow(), 0, 0, 100, 0, 60, 40));
    EXPECT_TRUE(near(pixel(110, 110), Color4B(0, 0, 255, 255)));
}

// A frame picture drawn from its pieces in a page, magnified and shrunk at offsets between pixels,
// shows what it shows on a texture of its own: filtering across the seams between pieces reads the
// picture's own neighbouring pixels, and the clear middle, never drawn, leaves the ground as it is.
TEST_P(GLRendererTest, APictureInPiecesDrawsAsOnItsOwn) {
    constexpr int kWidth = 50, kHeight = 40, kBorder = 6;
    std::vector<Color4B> colours;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool border = x < kBorder || y < kBorder || x >= kWidth - kBorder || y >= kHeight - kBorder;
            colours.push_back(border ? Color4B(uint8_t(x * 5), uint8_t(y * 6), uint8_t(255 - x * 3), 255)
                                     : Color4B(0, 0, 0, 0));
        }
    }
    RefPtr<Texture2D> own = textureOf(kWidth, kHeight, colours);
    // The pieces as the asset tools cut them: all but the clear middle shrunk by a pixel.
    const std::vector<Texture2D::Piece> pieces = {
        {0, 0, kWidth, 7, 1, 1}, {0, 33, kWidth, 7, 1, 10}, {0, 7, 7, 26, 60, 1}, {43, 7, 7, 26, 70, 1}};
    RefPtr<Texture2D> page = Texture2D::createBlank(80, 30);
    for (const Texture2D::Piece& piece : pieces) {
        // Each with a ring of the picture's pixels next to it, its edge repeated at the border.
        std::vector<uint8_t> ringed;
        for (int y = piece.y - 1; y <= piece.y + piece.height; ++y) {
            for (int x = piece.x - 1; x <= piece.x + piece.width; ++x) {
                Color4B c =
                    colours[size_t(std::clamp(y, 0, kHeight - 1) * kWidth + std::clamp(x, 0, kWidth - 1))];
                ringed.insert(ringed.end(), {c.r, c.g, c.b, c.a});
            }
        }
        ASSERT_TRUE(page->writePixels(piece.pageX - 1, piece.pageY - 1, piece.width + 2, piece.height + 2,
                                      ringed.data()));
    }
    RefPtr<Texture2D> pieced = Texture2D::createPieced("frame", page.get(), kWidth, kHeight, pieces);
    ASSERT_TRUE(pieced);

    place(LayerColor::create(Color4B(90, 140, 60, 255), kSize, kSize), 0, 0);
    for (const float scale : {1.8f, 0.6f}) {
        const float y = scale > 1 ? 10.7f : 120.4f;
        place(Sprite::createWithTexture(own.get()), 5.3f, y)->setScale(scale);
        place(Sprite::createWithTexture(pieced.get()), 105.3f, y)->setScale(scale);
    }
    render();
    EXPECT_TRUE(sameArea(readWindow(), 0, 0, 100, 0, 100, kSize, 1));
    EXPECT_TRUE(near(pixel(150, 45), Color4B(90, 140, 60, 255))) << "the ground inside the frame";
}

TEST_P(GLRendererTest, AFilteredEdgeOverLightGroundHasNoDarkFringe) {
    // White beside fully transparent black, stretched so the filter blends the two across many pixels.
    RefPtr<Texture2D> edge = textureOf(2, 1, {Color4B(255, 255, 255, 255), Color4B(0, 0, 0, 0)});
    place(LayerColor::create(Color4B(255, 255, 255, 255), 200, 200), 0, 0);
    Sprite* sprite = place(Sprite::createWithTexture(edge.get()), 0, 0);
    sprite->setScale(100, 100);
    render();
    for (int x = 0; x < 200; x += 10) {
        EXPECT_TRUE(near(pixel(x, 50), Color4B(255, 255, 255, 255))) << x;
    }
}

TEST_P(GLRendererTest, BuiltInVertexStageGivesTheShaderLocalPixelPositions) {
    RHShaderNode* shader = RHShaderNode::create("", "shaders/position.frag", 100, 100);
    shader->setPosition(Vec2(100, 100));  // the quad covers 50..150
    root->addChild(shader);
    render();
    struct Probe {
        int x, y;
        float localX, localY;
    } probes[] = {{75, 125, 25.5f, 75.5f}, {140, 60, 90.5f, 10.5f}, {100, 100, 50.5f, 50.5f}};
    for (const Probe& p : probes) {
        const Color4B c = pixel(p.x, p.y);
        EXPECT_NEAR(c.r, p.localX / 100 * 255, 3) << p.x << "," << p.y;
        EXPECT_NEAR(c.g, p.localY / 100 * 255, 3) << p.x << "," << p.y;
    }
}

// Once frames go by without a new program the shader compiler's memory is handed back; a shader that
// comes later is still built and drawn, and the one built before keeps drawing.
TEST_P(GLRendererTest, AShaderThatComesAfterQuietFramesIsBuiltAndDrawn) {
    RHShaderNode* first = RHShaderNode::create("", "shaders/flat.frag", 20, 20);
    first->setMainColor(Color4B(0, 255, 0, 255));
    first->setPosition(Vec2(30, 30));
    root->addChild(first);
    LayerColor* mover = place(LayerColor::create(Color4B(255, 255, 255, 255), 10, 10), 0, 180);
    for (int frame = 0; frame < 4; ++frame) {
        mover->setPosition(Vec2(float(frame) * 20, 180));
        render();
    }
    RHShaderNode* later = RHShaderNode::create("", "shaders/position.frag", 100, 100);
    later->setPosition(Vec2(100, 100));  // the quad covers 50..150
    root->addChild(later);
    for (int frame = 0; frame < 4; ++frame) {
        first->setMainColor(Color4B(0, 255 - frame, 0, 255));  // drawn again each frame
        render();
    }
    EXPECT_TRUE(near(pixel(30, 30), Color4B(0, 252, 0, 255)));
    const Color4B c = pixel(140, 60);  // local (90.5, 10.5)
    EXPECT_NEAR(c.r, 90.5 / 100 * 255, 3);
    EXPECT_NEAR(c.g, 10.5 / 100 * 255, 3);
}

TEST_P(GLRendererTest, AVertexShaderFileReplacesTheBuiltInStage) {
    RHShaderNode* shader = RHShaderNode::create("shaders/lifted.vert", "shaders/position.frag", 100, 100);
    shader->setExtraData(0, 30, 0, 0);
    shader->setPosition(Vec2(100, 100));  // lifted by 30: the quad covers 50..150 across, 80..180 up
    root->addChild(shader);
    render();
    EXPECT_TRUE(near(pixel(100, 65), Color4B(0, 0, 0, 255))) << "below the lifted quad";
    struct Probe {
        int x, y;
        float localX, localY;
    } probes[] = {{75, 170, 25.5f, 90.5f}, {140, 90, 90.5f, 10.5f}};
    for (const Probe& p : probes) {
        const Color4B c = pixel(p.x, p.y);
        EXPECT_NEAR(c.r, p.localX / 100 * 255, 3) << p.x << "," << p.y;
        EXPECT_NEAR(c.g, p.localY / 100 * 255, 3) << p.x << "," << p.y;
    }
}

// Frames repainted in part, as under a window that keeps its back buffer, must come out as the same
// frames drawn whole: also while an animation over still layers has what lies under it kept and put
// back, and when those layers change under it or above it.
TEST_P(GLRendererTest, AnAnimationOverLayersRepaintsInPartAsIfDrawnWhole) {
    place(LayerColor::create(Color4B(200, 40, 40, 255), 200, 200), 0, 0);
    LayerColor* under = place(LayerColor::create(Color4B(40, 200, 40, 255), 40, 40), 60, 60);
    RHShaderNode* rings = RHShaderNode::create("", "shaders/rings.frag", 100, 100);
    rings->setMainColor(Color4B(20, 20, 220, 160));
    rings->setPosition(Vec2(100, 100));
    root->addChild(rings);
    LayerColor* over = place(LayerColor::create(Color4B(240, 240, 240, 255), 20, 20), 95, 95);
    render();  // whole: nothing was shown yet

    const auto readAll = [] {
        std::vector<uint8_t> rgba(static_cast<size_t>(kSize) * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool compare;  // a step left unchecked lets the next one show what it kept
    } steps[] = {
        {"the animation alone", [] {}, true},
        {"again", [] {}, true},
        {"a layer under it moves", [&] { under->setPosition(Vec2(70, 50)); }, false},
        {"the frame after the move", [] {}, true},
        {"a layer above it changes", [&] { over->setColor(Color3B(10, 10, 10)); }, true},
        {"a layer under it goes", [&] { under->setVisible(false); }, false},
        {"the frame after it went", [] {}, true},
    };
    for (const Step& step : steps) {
        step.change();
        rings->update(0.3f);
        renderer->setBackBufferAge(1);
        render();
        ASSERT_FALSE(renderer->getRepaint().isWhole()) << step.what;
        if (!step.compare) {
            continue;
        }
        const std::vector<uint8_t> partial = readAll();
        renderer->forceRedraw();
        render();
        const std::vector<uint8_t> whole = readAll();
        int differing = 0;
        for (size_t i = 0; i < whole.size(); i += 4) {
            differing += std::memcmp(&partial[i], &whole[i], 3) != 0 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << step.what;
    }
}

// Bounds far past the window (a frame of size 1e38 from a sheet, a huge scale) met the pixel conversion
// with no int to give: the frame lost what lay there, or worse. Kept in floating point, they cover the
// window, and a repaint in part draws them where they lie.
TEST_P(GLRendererTest, ANodeFarLargerThanTheWindowIsRepaintedWhereItLies) {
    place(LayerColor::create(Color4B(40, 200, 40, 255), 1e38f, 1e38f), 0, 0);
    LayerColor* spot = place(LayerColor::create(Color4B(200, 40, 40, 255), 10, 10), 100, 100);
    render();
    ASSERT_TRUE(near(pixel(105, 105), Color4B(200, 40, 40, 255)));
    spot->setVisible(false);
    renderer->setBackBufferAge(1);
    render();
    ASSERT_FALSE(renderer->getRepaint().isWhole());
    EXPECT_TRUE(near(pixel(105, 105), Color4B(40, 200, 40, 255))) << "the ground where the spot was";
}

// A picture file of its own folder, gone with the test; pixel (x, y) is (x, y, 200), so that where
// and how it is filtered shows.
class PictureFile {
public:
    PictureFile(int width, int height) {
        char folder[] = "/tmp/bv_render_XXXXXX";
        if (!mkdtemp(folder)) {
            return;
        }
        _folder = folder;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) {
            return;
        }
        for (int y = 0; y < height; ++y) {
            auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < width; ++x) {
                const uint8_t pixel[4] = {uint8_t(x), uint8_t(y), 200, 255};
                std::memcpy(row + x * 4, pixel, 4);
            }
        }
        if (IMG_SavePNG(surface, (_folder + "/picture.png").c_str()) == 0) {
            _path = _folder + "/picture.png";
        }
        SDL_FreeSurface(surface);
    }
    ~PictureFile() {
        std::remove((_folder + "/picture.png").c_str());
        rmdir(_folder.c_str());
    }
    const std::string& path() const { return _path; }

private:
    std::string _folder;
    std::string _path;
};

int differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int differing = 0;
    for (size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
        differing += std::memcmp(&a[i], &b[i], 3) != 0 ? 1 : 0;
    }
    return differing;
}

// A background picture larger than the window is kept as one copy at the window's size, taken once
// it stood still for a frame: frames put the copy back where they repaint and come out as drawn from
// the picture, whose GPU storage goes meanwhile; whatever makes the copy stale has the picture read
// from its file again and drawn.
TEST_P(GLRendererTest, ABackgroundIsKeptAsOneCopyAndItsPictureReadAgainWhenItChanges) {
    const PictureFile file(256, 256);
    ASSERT_FALSE(file.path().empty());
    Sprite* ground = place(Sprite::createWithTexture(Texture2D::createWithFile(file.path())), 0, 0);
    ground->setScale(float(kSize) / 256);
    LayerColor* over = place(LayerColor::create(Color4B(255, 255, 255, 255), 20, 20), 10, 10);
    render();
    EXPECT_EQ(renderer->getStats().textureUploads, 1u);
    const std::vector<uint8_t> drawn = readWindow();

    // Frames repainted in part, the layer above going away and coming back.
    renderer->setBackBufferAge(1);
    const auto settle = [&] {
        over->setPosition(Vec2(120, 150));
        render();
        over->setPosition(Vec2(10, 10));
        render();
    };
    settle();
    ASSERT_FALSE(renderer->getRepaint().isWhole());
    EXPECT_EQ(differingPixels(readWindow(), drawn), 0) << "repainted in part";
    settle();
    EXPECT_EQ(differingPixels(readWindow(), drawn), 0) << "repainted in part over the copy";
    renderer->forceRedraw();
    render();
    EXPECT_EQ(differingPixels(readWindow(), drawn), 0) << "drawn whole over the copy";
    EXPECT_EQ(renderer->getStats().textureUploads, 0u);

    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
    } cases[] = {
        {"the picture moves", [&] { ground->setPosition(Vec2(1, 0)); }, [&] { ground->setPosition(Vec2()); }},
        {"the picture is tinted", [&] { ground->setColor(Color3B(200, 200, 200)); },
         [&] { ground->setColor(Color3B(255, 255, 255)); }},
        {"the projection changes",
         [&] { renderer->setProjectionForVisibleRect(Vec2(0, 5), Size(kSize, kSize)); },
         [&] { renderer->setProjectionForVisibleRect(Vec2(), Size(kSize, kSize)); }},
        {"the viewport changes", [&] { renderer->setViewport(0, 0, kSize, kSize - 2); },
         [&] { renderer->setViewport(kSize, kSize); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        render();
        EXPECT_EQ(renderer->getStats().textureUploads, 1u) << "read from the file again";
        EXPECT_GT(differingPixels(readWindow(), drawn), 0);
        c.undo();
        render();
        settle();
        EXPECT_EQ(differingPixels(readWindow(), drawn), 0);
    }

    // A window resized frame after frame has the picture read once, not at every frame.
    int uploads = 0;
    for (const int height : {kSize - 2, kSize - 4, kSize - 6, kSize}) {
        renderer->setViewport(0, 0, kSize, height);
        render();
        uploads += static_cast<int>(renderer->getStats().textureUploads);
    }
    EXPECT_EQ(uploads, 1);
    settle();
    EXPECT_EQ(differingPixels(readWindow(), drawn), 0);
}

// A browser may take a WebGL context away and give it back empty: every object the renderer made is
// gone (here deleted behind its back). Rebuilt, it makes them again from the engine's objects, the kept
// background's picture read from its file again, and draws the next frame whole as before.
TEST_P(GLRendererTest, AfterTheContextLostItsObjectsARebuildDrawsTheFrameWholeAsBefore) {
    const PictureFile file(256, 256);
    ASSERT_FALSE(file.path().empty());
    place(Sprite::createWithTexture(Texture2D::createWithFile(file.path())), 0, 0)
        ->setScale(float(kSize) / 256);
    place(Sprite::createWithTexture(halves(20, 10, Color4B(0, 255, 0, 255), Color4B(255, 255, 255, 255))),
          150, 30);
    place(Label::createWithTTF("W", kFont, 40), 20, 140)->setTextColor(Color4B(255, 255, 255, 255));
    RHShaderNode* shader = RHShaderNode::create("", "shaders/flat.frag", 30, 30);
    shader->setMainColor(Color4B(0, 0, 255, 200));
    shader->setPosition(Vec2(60, 175));
    root->addChild(shader);
    renderer->setBackBufferAge(1);
    render();
    render();  // the background is kept as a copy once it stood still
    const std::vector<uint8_t> drawn = readWindow();

    std::vector<GLuint> names(512);
    for (size_t i = 0; i < names.size(); ++i) {
        names[i] = static_cast<GLuint>(i + 1);
        glDeleteProgram(names[i]);
    }
    glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    glDeleteBuffers(static_cast<GLsizei>(names.size()), names.data());
    while (glGetError() != GL_NO_ERROR) {
    }

    ASSERT_TRUE(renderer->rebuild());
    render();
    EXPECT_TRUE(renderer->getRepaint().isWhole());
    EXPECT_EQ(differingPixels(readWindow(), drawn), 0);
}

// Where a copy would not let the picture's storage go, or would cost more than it, the picture stays
// on the GPU and is drawn as it is.
TEST_P(GLRendererTest, ABackgroundStaysAPictureWhereACopyWouldSpareNothing) {
    const PictureFile big(256, 256);
    const PictureFile small(100, 100);
    ASSERT_FALSE(big.path().empty());
    ASSERT_FALSE(small.path().empty());
    struct Case {
        const char* what;
        const std::string& file;
        bool drawnAgainAbove;
    } cases[] = {
        {"smaller than the window", small.path(), false},
        {"drawn from again above the first layer", big.path(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root = Node::create();
        renderer->forceRedraw();
        RefPtr<Texture2D> picture = Texture2D::createWithFile(c.file);
        ASSERT_TRUE(picture);
        Sprite* ground = place(Sprite::createWithTexture(picture.get()), 0, 0);
        ground->setScale(float(kSize) / float(picture->getPixelsWide()));
        LayerColor* over = place(LayerColor::create(Color4B(255, 255, 255, 255), 20, 20), 10, 10);
        if (c.drawnAgainAbove) {
            place(Sprite::createWithTexture(picture.get()), 100, 100)->setScale(0.1f);
        }
        render();
        renderer->setBackBufferAge(1);
        for (const float x : {60.0f, 10.0f}) {  // frames in which a copy would be taken
            over->setPosition(Vec2(x, 10));
            render();
        }
        ground->setPosition(Vec2(1, 0));
        render();
        EXPECT_EQ(renderer->getStats().textureUploads, 0u) << "still on the GPU";
        // Pixel (150, 5) samples the picture where its centre falls, one pixel to the right of before.
        const float perPixel = float(picture->getPixelsWide()) / kSize;
        EXPECT_TRUE(
            near(pixel(150, 5),
                 Color4B(uint8_t((150.5f - 1) * perPixel - 0.5f),
                         uint8_t(float(picture->getPixelsHigh()) - 5.5f * perPixel - 0.5f), 200, 255)));
    }
}

TEST_P(GLRendererTest, ABrokenShaderIsReportedOnceAndDrawsNothing) {
    std::vector<std::string> lines;
    setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    RHShaderNode* shader = RHShaderNode::create("", "shaders/no_such.frag", 100, 100);
    shader->setPosition(Vec2(100, 100));
    root->addChild(shader);
    place(LayerColor::create(Color4B(255, 255, 255, 255), 10, 10), 0, 0);
    render();
    shader->update(0.1f);
    render();
    setLogSink(nullptr);
    EXPECT_TRUE(near(pixel(100, 100), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(near(pixel(5, 5), Color4B(255, 255, 255, 255))) << "the rest of the frame still draws";
    int compileReports = 0;
    for (const std::string& line : lines) {
        compileReports += line.find("GL:") == 0 ? 1 : 0;
    }
    EXPECT_EQ(compileReports, 1) << "reported once, not every frame";
}

TEST_P(GLRendererTest, AKeptProgramLoadsForItsOwnSourcesAndDriverOnlyAndADamagedOneIsBuiltAgain) {
    engine::testing::TemporaryDir folder("programs");
    const gl::ProgramBinaryCache cache(folder.path(), gles());
    const std::string vertex = RHShaderNode::builtInVertexShader();
    const std::string flat = "uniform vec4 u_mainColor;\nvoid main() { gl_FragColor = u_mainColor; }\n";
    const gl::ProgramTarget target{gles(), &cache};
    GLuint built = gl::buildProgram(vertex, flat, target);
    ASSERT_NE(built, 0u);
    glDeleteProgram(built);
    if (gles()) {
        EXPECT_FALSE(cache.isOn()) << "OpenGL ES 2.0 has no program binaries";
        EXPECT_TRUE(filesIn(folder.path()).empty());
        return;
    }
    ASSERT_TRUE(cache.isOn()) << "Mesa offers program binaries";
    ASSERT_EQ(filesIn(folder.path()).size(), 1u);
    const std::string file = filesIn(folder.path())[0];
    const std::string vs = gl::adaptShaderSource(vertex, false, false);
    const std::string fs = gl::adaptShaderSource(flat, true, false);

    const GLuint loaded = gl::ProgramBinaryCache(folder.path(), false).load(vs, fs);
    ASSERT_NE(loaded, 0u) << "a later run loads it";
    EXPECT_GE(glGetUniformLocation(loaded, "u_mainColor"), 0);
    glDeleteProgram(loaded);
    EXPECT_EQ(
        cache.load(vs, gl::adaptShaderSource("void main() { gl_FragColor = vec4(1.0); }\n", true, false)), 0u)
        << "another program's sources";

    // The file's last bytes damaged: it is refused, and the program is compiled and kept anew.
    {
        std::fstream damage(file, std::ios::in | std::ios::out | std::ios::binary);
        damage.seekp(-16, std::ios::end);
        damage.write("0123456789abcdef", 16);
    }
    EXPECT_EQ(cache.load(vs, fs), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "a refused binary leaves no error behind";
    built = gl::buildProgram(vertex, flat, target);
    ASSERT_NE(built, 0u);
    glDeleteProgram(built);
    const GLuint again = cache.load(vs, fs);
    EXPECT_NE(again, 0u) << "kept anew";
    glDeleteProgram(again);
}

TEST_P(GLRendererTest, AFrameDrawnWithKeptProgramsIsTheFrameDrawnWithCompiledOnes) {
    place(LayerColor::create(Color4B(200, 30, 30, 255), 120, 90), 10, 10);
    place(Sprite::createWithTexture(halves(20, 10, Color4B(0, 255, 0, 255), Color4B(255, 255, 255, 160))),
          150, 30);
    RHShaderNode* shader = RHShaderNode::create("", "shaders/flat.frag", 30, 30);
    shader->setMainColor(Color4B(0, 0, 255, 200));
    shader->setPosition(Vec2(60, 150));
    root->addChild(shader);

    engine::testing::TemporaryDir folder("programs");
    renderer = makeRenderer(folder.path());
    ASSERT_TRUE(renderer);
    render();
    const std::vector<uint8_t> compiled = windowPixels();
    renderer = makeRenderer(folder.path());
    ASSERT_TRUE(renderer);
    // A binary that takes the driver down may do so at the first draw with it: the loads are marked.
    EXPECT_EQ(filesIn(folder.path()).size(), gles() ? 0u : 3u) << "the two kept and the mark of the loads";
    render();
    EXPECT_TRUE(windowPixels() == compiled);
    // Loads stay on trial until a frame begun after them has been shown: the shader's is built in the
    // first frame.
    render();
    render();
    EXPECT_EQ(filesIn(folder.path()).size(), gles() ? 0u : 2u) << "the sprites' program and the shader's";
}

}  // namespace
}  // namespace engine
