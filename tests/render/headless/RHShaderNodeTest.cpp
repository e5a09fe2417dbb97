/*
 * Checks a node that draws a rectangle with its own shader program: its clock and life time, the
 * uniforms it sends, its vertex buffer, and which part of the screen it makes the renderer
 * repaint. Tests call update to move the clock and drawFrame to put the node through one headless
 * frame, then read back what the renderer recorded for the first batch. What a draw sends depends
 * on earlier draws and setters, so the order of steps inside a test matters. Program replacement
 * and building from shader files are covered too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "engine/app/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/DamageRegion.h"
#include "engine/renderer/HeadlessRenderer.h"
#include "engine/renderer/MatrixMath.h"
#include "engine/renderer/Program.h"
#include "engine/renderer/VertexBuffer.h"
#include "toolkit/RHShaderNode.h"

using namespace engine;

namespace {

class RHShaderNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->addSearchPath(BRICKVALE_RENDER_TEST_DATA "/", true);
        // The projection enters the expected u_MVPMatrix, so it is set before anything is drawn.
        renderer.setProjectionForVisibleRect(Vec2(), Size(750, 1334));
    }
    void TearDown() override { AutoreleasePool::getInstance().drain(); }

    // Draws the node through its parent at (300, 500); true when it queued its command.
    bool drawFrame(RHShaderNode* node) {
        renderer.beginFrame();
        node->draw(renderer, Mat4::translation(300, 500), 0);
        renderer.endFrame();
        // A node whose life has ended queues nothing, which leaves the frame without a batch.
        return !renderer.getBatches().empty();
    }
    // Looks the name up in the node's present program, since another program may hold it at
    // another location. Null means the first batch did not send it, or the program has no such
    // uniform. Ask again after each frame, as the values belong to the frame just drawn.
    const float* sent(RHShaderNode* node, const char* uniform) {
        return renderer.findSentUniform(0,
                                        node->getProgramState()->getProgram()->getUniformLocation(uniform));
    }
    HeadlessRenderer renderer;
};

TEST_F(RHShaderNodeTest, DrawsUntilItsLifeTimeHasPassed) {
    // Zero and negative life times mean no end. The two cases of 2 s lie just before and just
    // after the limit.
    struct Case {
        float lifeTime;
        float runFor;
        bool drawing;
    } cases[] = {
        {-1, 100, true},
        {0, 100, true},
        {2, 1.9f, true},
        {2, 2.1f, false},
    };
    for (const Case& c : cases) {
        RHShaderNode* node = RHShaderNode::create("", "shaders/rings.frag", 200, 100);
        ASSERT_NE(node, nullptr);
        node->setLifeTime(c.lifeTime);
        EXPECT_FLOAT_EQ(node->getLifeTime(), c.lifeTime);
        // Rounded, not cut off: 1.9 / 0.05 may come out slightly below 38, and truncation would
        // lose a step.
        const int steps = static_cast<int>(std::lround(c.runFor / 0.05f));
        for (int step = 0; step < steps; ++step) {
            node->update(0.05f);
        }
        // The tolerance covers the rounding from up to 2000 added steps in the 100 s cases.
        EXPECT_NEAR(node->getRunningTime(), c.runFor, 0.01) << c.lifeTime << " " << c.runFor;
        EXPECT_EQ(node->isLifeEnd(), !c.drawing) << c.lifeTime << " " << c.runFor;
        EXPECT_EQ(drawFrame(node), c.drawing) << c.lifeTime << " " << c.runFor;
    }
}

TEST_F(RHShaderNodeTest, SendsItsUniformsEveryDrawAndTheScreenSizeOnce) {
    RHShaderNode* node = RHShaderNode::create("", "shaders/rings.frag", 200, 100);
    node->setMainColor(Color4B(16, 16, 16, 128));
    node->update(0.5f);
    ASSERT_TRUE(drawFrame(node));
    EXPECT_EQ(renderer.getStats().drawCalls, 1u);
    // Two triangles without shared vertices.
    EXPECT_EQ(renderer.getStats().vertices, 6u);
    EXPECT_EQ(renderer.getBatches()[0].custom.blend, BlendMode::Alpha);

    const float* resolution = sent(node, "u_resolution");
    ASSERT_NE(resolution, nullptr);
    EXPECT_FLOAT_EQ(resolution[0], 200);
    EXPECT_FLOAT_EQ(resolution[1], 100);
    const float* color = sent(node, "u_mainColor");
    ASSERT_NE(color, nullptr);
    // Colour bytes reach the shader as fractions of 255.
    const float expectedColor[4] = {16 / 255.0f, 16 / 255.0f, 16 / 255.0f, 128 / 255.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(color[i], expectedColor[i]);
    }
    const float* time = sent(node, "u_time");
    ASSERT_NE(time, nullptr);
    Director* director = Director::getInstance();
    EXPECT_FLOAT_EQ(time[0], 0.5f);
    // The second component follows the director's frame count, not this node's clock, so it is
    // computed here from the same two values.
    EXPECT_FLOAT_EQ(time[1],
                    director->getAnimationInterval() * static_cast<float>(director->getTotalFrames()));
    EXPECT_FLOAT_EQ(time[2], std::sin(0.5f));
    EXPECT_FLOAT_EQ(time[3], 0);
    const float* mvp = sent(node, "u_MVPMatrix");
    ASSERT_NE(mvp, nullptr);
    // The matrix is the projection times the one passed to draw, in that order, with nothing added
    // for the node's anchor. The comparison is bit for bit, so another order of multiplying would
    // fail.
    const Mat4 expectedMvp = renderer.getProjection() * Mat4::translation(300, 500);
    EXPECT_EQ(std::memcmp(mvp, expectedMvp.m, sizeof expectedMvp.m), 0);
    const float* screen = sent(node, "u_screenSize");
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen[0], director->getFrameSize().width);
    EXPECT_FLOAT_EQ(screen[1], director->getFrameSize().height);
    // Extra data is left out until a caller has set some.
    EXPECT_EQ(sent(node, "u_extraData"), nullptr);

    // The clock adds up: 0.5 + 0.25 gives the 0.75 expected below. Resolution goes out again
    // although it has not changed.
    node->update(0.25f);
    ASSERT_TRUE(drawFrame(node));
    EXPECT_EQ(sent(node, "u_screenSize"), nullptr) << "sent only when the program is set";
    ASSERT_NE(sent(node, "u_time"), nullptr);
    EXPECT_FLOAT_EQ(sent(node, "u_time")[0], 0.75f);
    EXPECT_NE(sent(node, "u_resolution"), nullptr);
    EXPECT_EQ(sent(node, "u_extraData"), nullptr);

    node->setExtraData(1, 2, 3, 4);
    // The second round shows that extra data, once set, is sent with later draws too, without
    // another call to the setter.
    for (int frame = 0; frame < 2; ++frame) {
        node->update(0.25f);
        ASSERT_TRUE(drawFrame(node));
        const float* extra = sent(node, "u_extraData");
        ASSERT_NE(extra, nullptr) << frame;
        EXPECT_FLOAT_EQ(extra[3], 4) << frame;
    }
}

TEST_F(RHShaderNodeTest, AShaderWithoutSomeUniformsStillDraws) {
    RHShaderNode* node = RHShaderNode::create("", "shaders/flat.frag", 50, 50);
    // The program has no u_extraData, so this value has nowhere to go; the count of sent uniforms
    // at the end proves it is dropped quietly.
    node->setExtraData(1, 1, 1, 1);
    ASSERT_TRUE(drawFrame(node));
    // The built-in vertex stage brings u_MVPMatrix; the fragment stage only u_mainColor.
    const Program* program = node->getProgramState()->getProgram();
    EXPECT_EQ(program->getUniforms().size(), 2u);
    EXPECT_NE(sent(node, "u_MVPMatrix"), nullptr);
    EXPECT_NE(sent(node, "u_mainColor"), nullptr);
    EXPECT_EQ(renderer.getSentUniforms().size(), 2u);
}

TEST_F(RHShaderNodeTest, QuadIsSixLocalCornersUploadedOnce) {
    RHShaderNode* node = RHShaderNode::create("", "shaders/rings.frag", 200, 100);
    EXPECT_TRUE(node->getContentSize() == Size(200, 100));
    EXPECT_TRUE(node->getAnchorPoint() == Vec2(0.5f, 0.5f));
    ASSERT_TRUE(drawFrame(node));
    const VertexBuffer* buffer = renderer.getBatches()[0].custom.vertexBuffer;
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->getVertexCount(), 6u);
    // Two floats per vertex, four bytes each.
    ASSERT_EQ(buffer->getStride(), 8u);
    ASSERT_EQ(buffer->getLayout().size(), 1u);
    EXPECT_EQ(buffer->getLayout()[0].location, 0u);
    EXPECT_EQ(buffer->getLayout()[0].components, 2u);
    // The triangles are (0,0) (200,0) (200,100) and (0,0) (0,100) (200,100), in the node's own
    // units. The transform is left to the matrix, so moving the node needs no new vertices.
    const float expected[12] = {0, 0, 200, 0, 200, 100, 0, 0, 0, 100, 200, 100};
    EXPECT_EQ(std::memcmp(buffer->getBytes().data(), expected, sizeof expected), 0);
    // The version tells whether data was uploaded again; it must stand still while only the clock
    // runs.
    const uint32_t version = buffer->getVersion();
    for (int frame = 0; frame < 3; ++frame) {
        node->update(0.1f);
        drawFrame(node);
    }
    EXPECT_EQ(renderer.getBatches()[0].custom.vertexBuffer, buffer);
    EXPECT_EQ(buffer->getVersion(), version);
}

// A program given later replaces the loaded one: its own locations are looked up and it gets the screen
// size at once. Here u_screenSize sits where the first program had u_resolution, and u_mainColor moves.
TEST_F(RHShaderNodeTest, ANewProgramStateIsLookedUpAgainAndTheOldOneLetGo) {
    RHShaderNode* node = RHShaderNode::create("", "shaders/rings.frag", 200, 100);
    // This reference keeps the replaced state alive, so its count can still be read after the node
    // has let go.
    RefPtr<ProgramState> first = node->getProgramState();
    // The starting counts include the shares held by the test, so only the differences are
    // checked.
    const unsigned firstShares = first->getReferenceCount();
    const char* fragment = R"(
precision mediump float;
uniform vec2 u_screenSize;
uniform vec4 u_mainColor;
void main() {
    gl_FragColor = u_mainColor * u_screenSize.x;
}
)";
    // The vertex stage declares its matrix first, so u_screenSize lands right after it. With the
    // old locations the node would write its 200 x 100 resolution there.
    RefPtr<ProgramState> second =
        ProgramState::create(Program::create(RHShaderNode::builtInVertexShader(), fragment));
    const unsigned secondShares = second->getReferenceCount();

    node->setProgramState(second.get());
    node->setProgramState(second.get());  // the same one again takes no second share
    EXPECT_EQ(node->getProgramState(), second.get());
    EXPECT_EQ(first->getReferenceCount(), firstShares - 1);
    EXPECT_EQ(second->getReferenceCount(), secondShares + 1);

    node->setMainColor(Color4B(255, 0, 51, 255));
    node->update(0.5f);
    ASSERT_TRUE(drawFrame(node));
    // The draw command must carry the new state, not one remembered from creation.
    EXPECT_EQ(renderer.getBatches()[0].custom.programState, second.get());
    const float* screen = sent(node, "u_screenSize");
    ASSERT_NE(screen, nullptr);
    Director* director = Director::getInstance();
    EXPECT_FLOAT_EQ(screen[0], director->getFrameSize().width);
    EXPECT_FLOAT_EQ(screen[1], director->getFrameSize().height);
    const float* color = sent(node, "u_mainColor");
    ASSERT_NE(color, nullptr);
    EXPECT_FLOAT_EQ(color[0], 1);
    // 51 / 255 is 0.2.
    EXPECT_FLOAT_EQ(color[2], 0.2f);
    EXPECT_NE(sent(node, "u_MVPMatrix"), nullptr);
    // Matrix, screen size and colour. The clock and the resolution are not in this program and
    // must not be sent.
    EXPECT_EQ(renderer.getSentUniforms().size(), 3u);
}

TEST_F(RHShaderNodeTest, BuiltInVertexStagePassesLocalPositionsOn) {
    RHShaderNode* node = RHShaderNode::create("", "shaders/rings.frag", 10, 10);
    const std::string& vertex = node->getProgramState()->getProgram()->getVertexSource();
    // Fragment shaders written for this node read v_position in local units, so these names and
    // the untransformed copy are a contract with the shader files.
    EXPECT_EQ(vertex, RHShaderNode::builtInVertexShader());
    EXPECT_NE(vertex.find("attribute vec4 a_position"), std::string::npos);
    EXPECT_NE(vertex.find("v_position = a_position"), std::string::npos);
    EXPECT_NE(vertex.find("gl_Position = u_MVPMatrix * a_position"), std::string::npos);
}

// Both stages come from files found through the search paths; an empty vertex file means the built-in one.
TEST_F(RHShaderNodeTest, ProgramIsBuiltFromTheGivenFiles) {
    FileUtils* files = FileUtils::getInstance();
    // Reads through the same search paths as the node does, so both sides see the same file.
    const auto contentsOf = [files](const char* name) {
        return files->getStringFromFile(files->fullPathForFilename(name));
    };
    const struct {
        const char* vertexFile;
        std::string vertexSource;
    } cases[] = {
        {"", RHShaderNode::builtInVertexShader()},
        {"shaders/lifted.vert", contentsOf("shaders/lifted.vert")},
    };
    for (const auto& c : cases) {
        RHShaderNode* node = RHShaderNode::create(c.vertexFile, "shaders/position.frag", 40, 40);
        ASSERT_NE(node, nullptr) << c.vertexFile;
        const Program* program = node->getProgramState()->getProgram();
        // Two empty strings would compare equal, so the expected source must hold text for the
        // next check to mean something.
        EXPECT_FALSE(c.vertexSource.empty()) << c.vertexFile;
        EXPECT_EQ(program->getVertexSource(), c.vertexSource) << c.vertexFile;
        EXPECT_EQ(program->getFragmentSource(), contentsOf("shaders/position.frag")) << c.vertexFile;
    }
}

}  // namespace

namespace {

// Points on an edge count as inside. Damage marked as whole touches every point, whatever its list
// of rectangles holds.
bool touches(const DamageRegion& damage, float x, float y) {
    for (const Rect& r : damage.getRects()) {
        if (x >= r.getMinX() && x <= r.getMaxX() && y >= r.getMinY() && y <= r.getMaxY()) {
            return true;
        }
    }
    return damage.isWhole();
}

}  // namespace

// A turning ring repaints only around the still inside it; anything else about it repaints it whole.
TEST_F(RHShaderNodeTest, OnlyTheClockRunningLeavesTheStillAreaOut) {
    // An age of 1 says the back buffer holds the previous frame, so the damage covers just what
    // changed since then.
    renderer.setBackBufferAge(1);
    RHShaderNode* node = RHShaderNode::create("", "shaders/rings.frag", 200, 100);
    node->setAnchorPoint(Vec2(0, 0));
    node->setStillArea(Rect(50, 25, 100, 50));  // in the world 350..450 across, 525..575 up
    // This first frame is not checked; it gives the steps something to differ from.
    drawFrame(node);
    // The steps build on each other. The clock comes again after the colour to show that a full
    // repaint lasts one frame and does not switch the still area off.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool stillRepainted;
    } steps[] = {
        {"the clock", [&] { node->update(0.1f); }, false},
        {"the colour", [&] { node->setMainColor(Color4B(1, 2, 3, 4)); }, true},
        {"the clock again", [&] { node->update(0.1f); }, false},
        {"the extra data", [&] { node->setExtraData(1, 0, 0, 0); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        drawFrame(node);
        const DamageRegion& damage = renderer.getFrameDamage();
        // Even a full repaint of the node stays within its own bounds and does not spread to the
        // screen.
        ASSERT_FALSE(damage.isWhole()) << step.what;
        // The point (400, 550) is the middle of the still area.
        EXPECT_EQ(touches(damage, 400, 550), step.stillRepainted) << step.what;
        // Points inside the node, which covers 300..500 by 500..600, but outside the still area:
        // near two opposite corners, at the left and right, and above. The moving ring needs them
        // repainted in each step.
        for (const Vec2& ring :
             {Vec2(310, 505), Vec2(490, 595), Vec2(320, 550), Vec2(480, 550), Vec2(400, 590)}) {
            EXPECT_TRUE(touches(damage, ring.x, ring.y)) << step.what << " at " << ring.x << "," << ring.y;
        }
    }
}
