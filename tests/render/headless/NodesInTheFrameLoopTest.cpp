#include <gtest/gtest.h>

#include <string>

#include "engine/app/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "toolkit/RHShaderNode.h"

namespace engine {
namespace {

// The nodes that keep time do so through the engine's own frame loop, from the moment they are on
// the running scene, whether they were created before or after it started.
class NodesInTheFrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->addSearchPath(BRICKVALE_RENDER_TEST_DATA "/", true);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    testing::Harness harness;
    Scene* scene = nullptr;
};

TEST_F(NodesInTheFrameLoopTest, ShaderClockAndLifeRunWithTheFrames) {
    RHShaderNode* node = RHShaderNode::create("", "shaders/rings.frag", 100, 100);
    node->setLifeTime(0.5f);
    scene->addChild(node);
    harness.advance(0.25f);
    EXPECT_NEAR(node->getRunningTime(), 0.25f, 1.0f / 60);
    EXPECT_FALSE(node->isLifeEnd());
    harness.advance(0.5f);
    EXPECT_TRUE(node->isLifeEnd());
    EXPECT_EQ(node->getParent(), scene) << "the owner removes it, not the node";
}

TEST_F(NodesInTheFrameLoopTest, AFinishedEmitterLeavesTheSceneByItself) {
    ParticleSystem* emitter = ParticleSystemQuad::create("particles/sample_burst.plist");
    ASSERT_NE(emitter, nullptr);
    emitter->setAutoRemoveOnFinish(true);
    scene->addChild(emitter, 4);
    harness.frame();
    EXPECT_TRUE(emitter->isActive());
    EXPECT_GT(emitter->getParticleCount(), 0u);
    // Emission lasts 0.2 s and particles live at most 0.6 s.
    harness.advance(0.9f);
    EXPECT_TRUE(scene->getChildren().empty());
}

}  // namespace
}  // namespace engine
