/*
 * Checks how the renderer turns draw calls into batches, and when it can leave work out. Tests
 * queue quads or custom commands between beginFrame and endFrame, then read the recorded batches,
 * quads, clip rectangles and sent uniforms. Neighbouring quads merge when material and clip agree,
 * and order is kept even where that costs draw calls. The later tests cover memory between frames:
 * uniforms already sent are left out, and a frame equal to the last is not drawn again. One test
 * needs no renderer and checks the uniform table a program reads from its sources.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/renderer/HeadlessRenderer.h"
#include "engine/renderer/MatrixMath.h"
#include "engine/renderer/Program.h"
#include "engine/renderer/QuadGeometry.h"
#include "engine/renderer/VertexBuffer.h"
#include "engine/textures/Texture2D.h"

namespace engine {
namespace {

// A unit square with its left edge at x.
Quad quadAt(float x) {
    Quad quad;
    // Corners run bottom-left, bottom-right, top-left, top-right: the low bit of the index picks
    // the side, the high bit the height.
    for (int i = 0; i < 4; ++i) {
        quad.corners[i].x = x + static_cast<float>(i % 2);
        quad.corners[i].y = static_cast<float>(i / 2);
    }
    return quad;
}

class RendererTest : public ::testing::Test {
protected:
    // Releases the textures, programs and buffers that a test left in the pool, before the next
    // test starts.
    void TearDown() override { AutoreleasePool::getInstance().drain(); }
    HeadlessRenderer renderer;
};

TEST_F(RendererTest, ConsecutiveQuadsWithOneMaterialShareADrawCall) {
    // Both programs have the same source, yet they are separate objects and must not share a
    // batch: identity decides, not text.
    RefPtr<Program> a = Program::create("void main(){}", "void main(){}");
    RefPtr<Program> b = Program::create("void main(){}", "void main(){}");
    const QuadMaterial plain;
    const QuadMaterial progA{nullptr, a.get(), BlendMode::Alpha};
    const QuadMaterial progB{nullptr, b.get(), BlendMode::Alpha};
    const QuadMaterial additive{nullptr, nullptr, BlendMode::Additive};
    struct Case {
        const char* name;
        std::vector<QuadMaterial> sequence;
        // Counts the runs of equal material. For plain, A, A, plain that is three, because the
        // last quad may not jump back to join the first.
        uint32_t drawCalls;
    } cases[] = {
        {"one material", {plain, plain, plain, plain}, 1},
        {"program change", {plain, progA, progA, plain}, 3},
        {"two programs alternate", {progA, progB, progA, progB}, 4},
        {"blend change", {plain, additive, additive, plain, plain}, 3},
        {"empty frame", {}, 0},
    };
    for (const Case& c : cases) {
        renderer.beginFrame();
        for (size_t i = 0; i < c.sequence.size(); ++i) {
            // The position in the sequence doubles as the x coordinate, so a quad can be
            // recognised later.
            renderer.drawQuad(c.sequence[i], quadAt(static_cast<float>(i)));
        }
        renderer.endFrame();
        EXPECT_EQ(renderer.getStats().drawCalls, c.drawCalls) << c.name;
        EXPECT_EQ(renderer.getStats().quads, c.sequence.size()) << c.name;
        // Quads are counted with four vertices each, unlike custom commands, which count what is
        // in their buffer.
        EXPECT_EQ(renderer.getStats().vertices, c.sequence.size() * 4) << c.name;
        ASSERT_EQ(renderer.getBatches().size(), c.drawCalls) << c.name;
        // Batches cover the quads in order, each with the material of its quads.
        uint32_t next = 0;
        for (const auto& batch : renderer.getBatches()) {
            // Each batch must start where the one before ended, which rules out gaps and overlaps.
            EXPECT_EQ(batch.firstQuad, next) << c.name;
            for (uint32_t q = batch.firstQuad; q < batch.firstQuad + batch.quadCount; ++q) {
                EXPECT_TRUE(c.sequence[q] == batch.material) << c.name << " quad " << q;
                EXPECT_EQ(renderer.getQuads()[q].corners[0].x, static_cast<float>(q)) << c.name;
            }
            next += batch.quadCount;
        }
        // The last batch has to reach the end of the list, so no quad is left undrawn.
        EXPECT_EQ(next, c.sequence.size()) << c.name;
    }
}

// Pictures placed in one page draw as one batch from the page, their texture coordinates mapped into
// their places; a picture of another texture between them splits the run, as any texture change does.
TEST_F(RendererTest, PicturesOfOnePageBatchTogetherAndSampleTheirOwnPlaces) {
    RefPtr<Texture2D> page = Texture2D::createBlank(100, 50);
    RefPtr<Texture2D> other = Texture2D::createBlank(100, 50);
    RefPtr<Texture2D> left = Texture2D::createPlaced("left", page.get(), 10, 5, 20, 10);
    RefPtr<Texture2D> right = Texture2D::createPlaced("right", page.get(), 40, 5, 8, 8);
    RefPtr<Texture2D> elsewhere = Texture2D::createPlaced("elsewhere", other.get(), 0, 0, 4, 4);
    ASSERT_TRUE(left && right && elsewhere);
    // The place would end at 110 x 55 on a page of 100 x 50, so no texture is made.
    EXPECT_EQ(Texture2D::createPlaced("outside", page.get(), 90, 45, 20, 10), nullptr);

    // Texture coordinates cover the whole picture, with v running down: 1 at the bottom corners, 0
    // at the top ones.
    const auto quadOf = [](float x) {
        Quad quad = quadAt(x);
        const float us[4] = {0, 1, 0, 1};
        const float vs[4] = {1, 1, 0, 0};
        for (int i = 0; i < 4; ++i) {
            quad.corners[i].u = us[i];
            quad.corners[i].v = vs[i];
        }
        return quad;
    };
    // One expected texture per batch. It is the page in each case, as a placed picture has no
    // storage that could be bound by itself.
    struct Case {
        const char* name;
        std::vector<Texture2D*> sequence;
        std::vector<Texture2D*> batchTextures;
    } cases[] = {
        {"one page", {left.get(), right.get(), left.get()}, {page.get()}},
        {"the page itself joins its pictures", {page.get(), left.get()}, {page.get()}},
        {"another page between",
         {left.get(), elsewhere.get(), right.get()},
         {page.get(), other.get(), page.get()}},
    };
    for (const Case& c : cases) {
        renderer.beginFrame();
        for (size_t i = 0; i < c.sequence.size(); ++i) {
            renderer.drawQuad({c.sequence[i], nullptr, BlendMode::Alpha}, quadOf(float(i)));
        }
        renderer.endFrame();
        ASSERT_EQ(renderer.getBatches().size(), c.batchTextures.size()) << c.name;
        for (size_t i = 0; i < c.batchTextures.size(); ++i) {
            EXPECT_EQ(renderer.getBatches()[i].material.texture, c.batchTextures[i]) << c.name << " " << i;
        }
    }

    renderer.beginFrame();
    // A fresh frame with one quad per picture, to look at the mapped coordinates.
    renderer.drawQuad({left.get(), nullptr, BlendMode::Alpha}, quadOf(0));
    renderer.drawQuad({right.get(), nullptr, BlendMode::Alpha}, quadOf(1));
    renderer.endFrame();
    // A place in pixels divided by the page size. The left picture starts at (10, 5) and is 20 x
    // 10, so u runs from 0.1 to 0.3 and v from 5/50 to 15/50.
    const struct {
        size_t quad;
        float left, top, right, bottom;
    } places[] = {{0, 10 / 100.f, 5 / 50.f, 30 / 100.f, 15 / 50.f},
                  {1, 40 / 100.f, 5 / 50.f, 48 / 100.f, 13 / 50.f}};
    for (const auto& place : places) {
        const Quad& quad = renderer.getQuads()[place.quad];
        // Corner 0 is the bottom left and corner 3 the top right, so these two give all four
        // edges.
        EXPECT_FLOAT_EQ(quad.corners[0].u, place.left) << place.quad;
        EXPECT_FLOAT_EQ(quad.corners[3].u, place.right) << place.quad;
        EXPECT_FLOAT_EQ(quad.corners[3].v, place.top) << place.quad;
        EXPECT_FLOAT_EQ(quad.corners[0].v, place.bottom) << place.quad;
    }
}

// A picture in pieces draws a quad per piece it shows, each sampling its own place in the page; what
// lies between the pieces is not drawn at all.
TEST_F(RendererTest, APictureInPiecesDrawsEachPieceFromItsPlace) {
    // A piece lists its corner in the picture, its size, then its corner on the page, in pixels
    // from the top left. The first one takes 40 x 5 pixels from (50, 1) on the page.
    RefPtr<Texture2D> page = Texture2D::createBlank(100, 50);
    // A 40 x 20 frame: a full-width top row of 5 and two sides of 4, the middle left out.
    RefPtr<Texture2D> frame = Texture2D::createPieced(
        "frame", page.get(), 40, 20, {{0, 0, 40, 5, 50, 1}, {0, 5, 4, 15, 1, 1}, {36, 5, 4, 15, 10, 1}});
    ASSERT_TRUE(frame);
    // The first would reach 70 + 40 = 110 on a page 100 wide, the second 30 + 20 = 50 in a picture
    // 40 wide. A picture without pieces is refused as well.
    const struct {
        const char* what;
        std::vector<Texture2D::Piece> pieces;
    } misplaced[] = {
        {"past the page", {{0, 0, 40, 5, 70, 1}}},
        {"past the picture", {{30, 0, 20, 5, 0, 0}}},
        {"none", {}},
    };
    for (const auto& bad : misplaced) {
        EXPECT_EQ(Texture2D::createPieced("bad", page.get(), 40, 20, bad.pieces), nullptr) << bad.what;
    }

    // The whole picture at (0, 0), 40 x 20 units, then only a part of its clear middle.
    Quad whole = quadAt(0);
    // One unit per picture pixel, so the expected positions below can be read off the pieces.
    setQuadPositions(whole, makeIdentity(), 0, 0, 40, 20);
    setQuadTexCoords(whole, TextureRegion{});
    Quad middle = whole;
    // Only the texture coordinates change, to 10..30 across and 8..16 down. The clear middle is
    // 4..36 by 5..20, so no piece meets this part.
    setQuadTexCoords(middle, regionFromPixels(Rect(10, 8, 20, 8), false, 40, 20));
    renderer.beginFrame();
    renderer.drawQuad({frame.get(), nullptr, BlendMode::Alpha}, whole);
    renderer.drawQuad({frame.get(), nullptr, BlendMode::Alpha}, middle);
    renderer.endFrame();
    // All pieces sample the same page, so cutting a picture up costs no extra draw call.
    ASSERT_EQ(renderer.getBatches().size(), 1u);
    EXPECT_EQ(renderer.getBatches()[0].material.texture, page.get());
    ASSERT_EQ(renderer.getQuads().size(), 3u) << "one quad per piece, none for the middle";
    // Positions count upwards and picture rows downwards: the top row, rows 0 to 5 of 20, lands at
    // y 15 to 20, and the sides below it at 0 to 15.
    const struct {
        float x0, y0, x1, y1;            // where the piece lands, y up
        float left, top, right, bottom;  // page pixels it samples
    } expected[] = {
        {0, 15, 40, 20, 50, 1, 90, 6}, {0, 0, 4, 15, 1, 1, 5, 16}, {36, 0, 40, 15, 10, 1, 14, 16}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Quad& quad = renderer.getQuads()[i];
        const auto& e = expected[i];
        EXPECT_FLOAT_EQ(quad.corners[0].x, e.x0);
        EXPECT_FLOAT_EQ(quad.corners[0].y, e.y0);
        EXPECT_FLOAT_EQ(quad.corners[3].x, e.x1);
        EXPECT_FLOAT_EQ(quad.corners[3].y, e.y1);
        // Multiplying by the page size turns the coordinates back into pixels.
        EXPECT_FLOAT_EQ(quad.corners[0].u * 100, e.left);
        EXPECT_FLOAT_EQ(quad.corners[3].v * 50, e.top);
        EXPECT_FLOAT_EQ(quad.corners[3].u * 100, e.right);
        EXPECT_FLOAT_EQ(quad.corners[0].v * 50, e.bottom);
    }
    EXPECT_EQ(renderer.getStats().quads, 3u);
}

TEST_F(RendererTest, ClipRectanglesSplitBatchesAndNestByIntersection) {
    renderer.beginFrame();
    renderer.drawQuad({}, quadAt(0));
    // A clip applies to what is drawn until its popClip, so each push here has its pop before the
    // frame ends.
    renderer.pushClip(Rect(0, 0, 100, 100));
    renderer.drawQuad({}, quadAt(1));
    // Cut down to the clip around it: x 50..150 becomes 50..100 and y -20..40 becomes 0..40.
    renderer.pushClip(Rect(50, -20, 100, 60));
    renderer.drawQuad({}, quadAt(2));
    renderer.pushClip(Rect(500, 500, 10, 10));  // outside: nothing under it is drawn
    renderer.drawQuad({}, quadAt(3));
    renderer.popClip();
    renderer.popClip();
    renderer.drawQuad({}, quadAt(4));
    renderer.popClip();
    renderer.drawQuad({}, quadAt(5));
    renderer.endFrame();

    const auto& batches = renderer.getBatches();
    // Six quads were queued and one fell under an empty clip. The other five differ in clip from
    // their neighbours, so none of them merge.
    ASSERT_EQ(batches.size(), 5u);
    // Indices into the clip list, with -1 for no clip. After a pop the outer index returns, but
    // its two quads stay in separate batches because another was drawn between them.
    const int expectedClip[] = {-1, 0, 1, 0, -1};
    for (size_t i = 0; i < batches.size(); ++i) {
        EXPECT_EQ(batches[i].clip, expectedClip[i]) << i;
        EXPECT_EQ(batches[i].quadCount, 1u) << i;
    }
    // The clipped-out quad leaves no hole: the one drawn at x = 4 takes its place in the list.
    EXPECT_EQ(renderer.getQuads()[3].corners[0].x, 4.0f);
    EXPECT_TRUE(renderer.getClipRects()[1] == Rect(50, 0, 50, 40));
    // The empty rectangle is still recorded, as a zero width and not a negative one.
    EXPECT_EQ(renderer.getClipRects()[2].size.width, 0.0f);
}

TEST(ProgramTest, UniformTableComesFromBothStages) {
    // The names and order here decide the locations: the vertex stage is numbered first. The
    // trailing comment and the precision word must not disturb the reading.
    const char* vertex = R"(
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;   // transform
uniform highp vec2 u_resolution;
varying vec4 v_position;
void main() { gl_Position = u_MVPMatrix * a_position; v_position = a_position; }
)";
    // Holds what a simple search for the word uniform would trip over: a directive containing a
    // declaration, a commented one, two names in one declaration, and an array. u_resolution
    // repeats the vertex stage's and must not get a second entry.
    const char* fragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
  #define uniform_like_words uniform vec4 u_fromDefine;
/* uniform vec4 u_commented; */
uniform vec2 u_resolution;
uniform lowp vec4 u_mainColor, u_time;
uniform float u_weights[3];
uniform sampler2D u_texture;
void main() { gl_FragColor = u_mainColor; }
)";
    RefPtr<Program> program = Program::create(vertex, fragment);
    // Locations count table entries. The array of three takes one entry with its element's type,
    // so the sampler after it is at 5.
    struct Expected {
        const char* name;
        int location;
        UniformType type;
    } expected[] = {
        {"u_MVPMatrix", 0, UniformType::Mat4}, {"u_resolution", 1, UniformType::Vec2},
        {"u_mainColor", 2, UniformType::Vec4}, {"u_time", 3, UniformType::Vec4},
        {"u_weights", 4, UniformType::Float},  {"u_texture", 5, UniformType::Sampler2D},
    };
    // The exact count also shows that the name inside the directive was not picked up.
    ASSERT_EQ(program->getUniforms().size(), std::size(expected));
    for (const Expected& e : expected) {
        EXPECT_EQ(program->getUniformLocation(e.name), e.location) << e.name;
        EXPECT_EQ(program->getUniforms()[static_cast<size_t>(e.location)].type, e.type) << e.name;
    }
    // Names that are not uniforms give -1, including an attribute that does exist in the source.
    EXPECT_EQ(program->getUniformLocation("u_commented"), -1);
    EXPECT_EQ(program->getUniformLocation("a_position"), -1);
    // This test has no fixture, so it empties the pool itself.
    AutoreleasePool::getInstance().drain();
}

TEST_F(RendererTest, CustomCommandSendsOnlyValuesChangedSinceItsLastDraw) {
    RefPtr<Program> program =
        Program::create("uniform vec2 u_a; uniform vec4 u_b; void main(){}", "void main(){}");
    RefPtr<ProgramState> state = ProgramState::create(program.get());
    // One attribute at location 0 with two floats, so 8 bytes from vertex to vertex.
    RefPtr<VertexBuffer> buffer = VertexBuffer::create({{0, 2, 0}}, 8);
    // Six vertices of two floats. Their values play no part here.
    const float six[12] = {};
    buffer->setData(six, 6);
    const int a = program->getUniformLocation("u_a");
    const int b = program->getUniformLocation("u_b");
    const float va[2] = {1, 2};
    const float vb[4] = {3, 4, 5, 6};
    // The count must match the declared type. This one does, while the next two calls leave the
    // state as it was.
    state->setUniform(a, va, 2);
    state->setUniform(b, vb, 2);  // wrong size for a vec4: ignored
    state->setUniform(-1, va, 2);

    auto frame = [&] {
        renderer.beginFrame();
        // A custom command makes a batch of its own, which is the index findSentUniform takes
        // first.
        renderer.drawCustom({state.get(), buffer.get(), BlendMode::Alpha, {}, {}});
        renderer.endFrame();
    };
    frame();
    EXPECT_EQ(renderer.getStats().drawCalls, 1u);
    EXPECT_EQ(renderer.getStats().vertices, 6u);
    ASSERT_NE(renderer.findSentUniform(0, a), nullptr);
    EXPECT_EQ(renderer.findSentUniform(0, a)[1], 2.0f);
    // The one attempt to set it had the wrong size, so there is nothing to send.
    EXPECT_EQ(renderer.findSentUniform(0, b), nullptr);

    frame();  // nothing changed: the frame is not handed on, nothing is sent
    EXPECT_FALSE(renderer.lastFrameChanged());
    EXPECT_EQ(renderer.getFramesDrawn(), 1u);

    state->setUniform(b, vb, 4);
    frame();
    // The program still has this value from the first frame, so only the newly set one is sent.
    EXPECT_EQ(renderer.findSentUniform(0, a), nullptr);
    ASSERT_NE(renderer.findSentUniform(0, b), nullptr);
    EXPECT_EQ(renderer.findSentUniform(0, b)[3], 6.0f);

    // A second state on the same program makes the first send everything again on its next draw.
    RefPtr<ProgramState> other = ProgramState::create(program.get());
    // Uniform values live in the program, so drawing with another state in between may have
    // replaced them. The first state cannot rely on what it sent before.
    renderer.beginFrame();
    renderer.drawCustom({other.get(), buffer.get(), BlendMode::Alpha, {}, {}});
    renderer.drawCustom({state.get(), buffer.get(), BlendMode::Alpha, {}, {}});
    renderer.endFrame();
    // Batch 0 belongs to the new state, which has no values of its own.
    EXPECT_EQ(renderer.findSentUniform(0, a), nullptr);
    EXPECT_NE(renderer.findSentUniform(1, a), nullptr);
    // This value went out in the previous frame and has not changed; it is sent again because of
    // the other state's draw.
    EXPECT_NE(renderer.findSentUniform(1, b), nullptr);
}

TEST_F(RendererTest, AFrameLikeThePreviousOneIsNotDrawnAgain) {
    RefPtr<Program> program = Program::create("uniform float u_t; void main(){}", "void main(){}");
    RefPtr<ProgramState> state = ProgramState::create(program.get());
    RefPtr<VertexBuffer> buffer = VertexBuffer::create({{0, 2, 0}}, 8);
    const float vertices[12] = {};
    buffer->setData(vertices, 6);

    // What can differ between two frames on the side of the caller. The defaults make up the
    // unchanged frame.
    struct Scene {
        float x = 0;
        Color4B color;
        BlendMode blend = BlendMode::Alpha;
        bool clipped = false;
    };
    auto draw = [&](const Scene& scene) {
        renderer.beginFrame();
        Quad quad = quadAt(scene.x);
        // A single corner is enough: a change in one vertex must count as a different frame.
        quad.corners[2].color = scene.color;
        if (scene.clipped) {
            renderer.pushClip(Rect(0, 0, 10, 10));
        }
        renderer.drawQuad({nullptr, nullptr, scene.blend}, quad);
        if (scene.clipped) {
            renderer.popClip();
        }
        // Queued in each frame, so that changes to the uniform or the buffer have a command
        // through which they can be noticed.
        renderer.drawCustom({state.get(), buffer.get(), BlendMode::Alpha, {}, {}});
        renderer.endFrame();
        return renderer.lastFrameChanged();
    };
    const Scene base;
    // There is no earlier frame to equal, so the first one counts as changed.
    EXPECT_TRUE(draw(base)) << "first frame";
    EXPECT_FALSE(draw(base)) << "same frame";

    // The first four changes live in the scene value passed to draw, so going back to the base
    // scene is another change. The others alter the state, buffer or renderer and last: the base
    // scene drawn next looks the same as the frame before. The buffer gets the same bytes again,
    // so an upload counts as a change by itself.
    struct Change {
        const char* name;
        std::function<void(Scene&)> apply;
        bool returningRedraws;  // the scene itself changed, so going back to `base` is a change too
    } changes[] = {
        {"moved", [](Scene& s) { s.x = 1; }, true},
        {"colour", [](Scene& s) { s.color = Color4B(1, 2, 3, 4); }, true},
        {"blend", [](Scene& s) { s.blend = BlendMode::Additive; }, true},
        {"clip", [](Scene& s) { s.clipped = true; }, true},
        {"uniform", [&](Scene&) { state->setUniformFloat(0, 2.0f); }, false},
        {"buffer", [&](Scene&) { buffer->setData(vertices, 6); }, false},
        {"forced", [&](Scene&) { renderer.forceRedraw(); }, false},
        {"projection", [&](Scene&) { renderer.setProjectionForVisibleRect(Vec2(), Size(100, 100)); }, false},
    };
    for (const Change& change : changes) {
        // A copy, so one change does not carry over into the next.
        Scene scene = base;
        change.apply(scene);
        EXPECT_TRUE(draw(scene)) << change.name;
        EXPECT_EQ(draw(base), change.returningRedraws) << change.name;
        // The third draw shows that one redraw settles the change. It also leaves the base scene
        // as the previous frame, so the next case starts from the same point.
        EXPECT_FALSE(draw(base)) << change.name << ": steady again";
    }
}

}  // namespace
}  // namespace engine
