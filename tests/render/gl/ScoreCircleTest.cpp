// The menu's score circle claims a square of its middle as still, so that frames in which only its
// clock runs leave that square out of their damage; what the shader draws there must not change.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TestWindow.h"
#include "engine/app/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/gl/GLRenderer.h"
#include "engine/testing/TemporaryDir.h"
#include "screens/MenuLayer.h"
#include "toolkit/RHShaderNode.h"

namespace engine {
namespace {

constexpr int kSize = 200;  // window pixels, one design unit each
constexpr float kDiameter = 180;
constexpr float kCorner = 10;  // where the circle's lower left lies

using bvtest::ContextKind;
using bvtest::TestWindow;

// Every pixel of the window, bottom row first.
std::vector<uint32_t> windowPixels() {
    std::vector<uint32_t> rgba(size_t(kSize) * kSize);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

class ScoreCircleTest : public ::testing::TestWithParam<ContextKind> {
protected:
    void SetUp() override {
        std::string error;
        window = TestWindow::open(GetParam(), kSize, error);
        ASSERT_TRUE(window) << "no " << GetParam().name << " context (run under xvfb-run): " << error;
        FileUtils::getInstance()->addSearchPath(BRICKVALE_SOURCE_ASSETS "/", true);
        FileUtils::getInstance()->setWritablePath(dataFolder.path());
        renderer = std::make_unique<GLRenderer>();
        ASSERT_TRUE(renderer->init());
        renderer->setViewport(kSize, kSize);
        renderer->setProjectionForVisibleRect(Vec2(), Size(kSize, kSize));
        root = Node::create();
    }
    void TearDown() override {
        root.reset();
        AutoreleasePool::getInstance().drain();
        renderer.reset();
        window.reset();
        Director::destroyInstance();
    }

    engine::testing::TemporaryDir dataFolder{"data"};
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<GLRenderer> renderer;
    RefPtr<Node> root;
};

TEST_P(ScoreCircleTest, WhatTheShaderDrawsInTheClaimedStillSquareNeverChangesWhileTheRingDoes) {
    RHShaderNode* circle = RHShaderNode::create("", "shaders/circle.frag", kDiameter, kDiameter);
    ASSERT_NE(circle, nullptr);
    circle->setMainColor(MenuLayer::kCircleColor);
    const Rect still = MenuLayer::scoreCircleStillArea(kDiameter);
    circle->setStillArea(still);
    circle->setAnchorPoint(Vec2(0, 0));
    circle->setPosition(Vec2(kCorner, kCorner));
    root->addChild(circle);

    // Every pixel the square touches, at times across two turns of the pulse and a stretch of the band.
    std::vector<uint32_t> first;
    bool ringMoved = false;
    for (const float step : {0.0f, 0.35f, 0.4f, 0.6f, 0.25f, 0.5f, 0.45f, 0.7f, 1.3f}) {
        circle->update(step);
        renderer->forceRedraw();  // the whole picture, as the shader draws it at this time
        renderer->renderScene(root.get());
        glFinish();
        const std::vector<uint32_t> now = windowPixels();
        if (first.empty()) {
            first = now;
            continue;
        }
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float left = float(x) - kCorner;
                const float bottom = float(y) - kCorner;
                const bool touched = left + 1 > still.getMinX() && left < still.getMaxX() &&
                                     bottom + 1 > still.getMinY() && bottom < still.getMaxY();
                const bool same = now[size_t(y) * kSize + size_t(x)] == first[size_t(y) * kSize + size_t(x)];
                if (touched) {
                    ASSERT_TRUE(same)
                        << "pixel " << x << "," << y << " changed after " << circle->getRunningTime() << " s";
                }
                ringMoved |= !same;
            }
        }
    }
    EXPECT_TRUE(ringMoved) << "the circle drew the same picture at every time";
}

INSTANTIATE_TEST_SUITE_P(Contexts, ScoreCircleTest,
                         ::testing::Values(ContextKind{"OpenGL 2.1", SDL_GL_CONTEXT_PROFILE_COMPATIBILITY, 2,
                                                       1},
                                           ContextKind{"OpenGL ES 2.0", SDL_GL_CONTEXT_PROFILE_ES, 2, 0}),
                         [](const ::testing::TestParamInfo<ContextKind>& info) {
                             return info.param.profile == SDL_GL_CONTEXT_PROFILE_ES ? "GLES2" : "GL21";
                         });

}  // namespace
}  // namespace engine
