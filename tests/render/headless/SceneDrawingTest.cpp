/*
 * Steps the director's main loop by hand against a backend without a window and checks when a
 * frame is presented and which quads it holds. The fixture gives the backend to the director but
 * keeps a raw pointer, through which the test reads the present count and the recorded quads. The
 * test is one continuous story of first draw, idling, moving and fading, so each expectation
 * builds on the count left by the step before.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/actions/MoveBy.h"
#include "engine/app/Director.h"
#include "engine/backend/Backend.h"
#include "engine/nodes/LayerColor.h"
#include "engine/renderer/HeadlessRenderer.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// A window-less backend that draws into a recording renderer and counts the frames it shows.
class RecordingBackend : public Backend {
public:
    bool openView(const std::string&) override { return true; }
    int getFrameWidth() const override { return 750; }
    int getFrameHeight() const override { return 1334; }
    bool pumpEvents(Director&) override { return true; }
    Renderer* getRenderer() override { return &renderer; }
    void present() override { ++presented; }
    // The clock stands still; time passes through the step given to mainLoop.
    double now() const override { return 0; }
    void waitFor(double) override {}

    HeadlessRenderer renderer;
    int presented = 0;
};

class SceneDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<RecordingBackend>();
        // Taken before the move below, which leaves `owned` null.
        backend = owned.get();
        Director::getInstance()->setBackend(std::move(owned));
    }
    void TearDown() override {
        Director::destroyInstance();
        AutoreleasePool::getInstance().drain();
    }
    RecordingBackend* backend = nullptr;
};

TEST_F(SceneDrawingTest, OnlyFramesThatDifferFromTheShownOneArePresented) {
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 255), 100, 100);
    scene->addChild(layer);
    director->runWithScene(scene);

    director->mainLoop(1.0f / 60);
    EXPECT_EQ(backend->presented, 1);
    ASSERT_EQ(backend->renderer.getQuads().size(), 1u);
    EXPECT_FLOAT_EQ(backend->renderer.getQuads()[0].corners[3].x, 100);

    for (int frame = 0; frame < 10; ++frame) {
        director->mainLoop(1.0f / 60);
    }
    EXPECT_EQ(backend->presented, 1) << "an idle scene is not drawn again";

    layer->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
    // Twelve frames are 0.2 s, twice the length of the move, so it surely ends inside the loop.
    // The 0.1 s of movement spans about six frames, hence the lower bound.
    for (int frame = 0; frame < 12; ++frame) {
        director->mainLoop(1.0f / 60);
    }
    EXPECT_GE(backend->presented, 6) << "a moving layer is drawn every frame it moves";
    const int afterMove = backend->presented;
    // Right edge: width 100 plus the 60 moved.
    EXPECT_FLOAT_EQ(backend->renderer.getQuads()[0].corners[3].x, 160);
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(backend->presented, afterMove);

    layer->setOpacity(10);
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(backend->presented, afterMove + 1);
    EXPECT_EQ(backend->renderer.getQuads()[0].corners[0].color.a, 10);
}

}  // namespace
}  // namespace engine
