/*
 * Checks what the scene tree passes to the renderer: the coloured quads, their order and the clip
 * rectangles. The fixture swaps a HeadlessRenderer into the backend, and each test draws a frame
 * and then reads what that frame recorded.
 */
#include <memory>

#include "SceneFixture.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/nodes/LayerColor.h"
#include "engine/renderer/HeadlessRenderer.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace {

// Frames drawn through a headless renderer, to see what the tree hands it.
class DrawTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        auto* backend = static_cast<HeadlessBackend*>(Director::getInstance()->getBackend());
        auto owned = std::make_unique<HeadlessRenderer>();
        // Ownership moves to the backend on the next line, so the raw pointer for the tests is
        // taken first.
        renderer = owned.get();
        backend->setRenderer(std::move(owned));
    }
    HeadlessRenderer* renderer = nullptr;
};

TEST_F(DrawTest, EachFrameDrawsTheRunningSceneInZOrder) {
    LayerColor* front = LayerColor::create(Color4B(255, 0, 0, 255), 10, 10);
    LayerColor* back = LayerColor::create(Color4B(0, 0, 255, 255), 10, 10);
    scene->addChild(front, 2);
    scene->addChild(back, 1);
    harness->frame();
    ASSERT_EQ(renderer->getQuads().size(), 2u);
    // Blue is added second but has the lower z order, so it is drawn first and lies under red.
    EXPECT_EQ(renderer->getQuads()[0].corners[0].color, Color4B(0, 0, 255, 255));
    EXPECT_EQ(renderer->getQuads()[1].corners[0].color, Color4B(255, 0, 0, 255));

    back->setVisible(false);
    harness->frame();
    // The count falls to 1 because the record covers the latest frame only and does not pile up.
    EXPECT_EQ(renderer->getQuads().size(), 1u);
}

TEST_F(DrawTest, AClippingScrollViewCutsItsContentToTheView) {
    ScrollView* view = ScrollView::create(Size(200, 300));
    view->setPosition(40, 60);
    view->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 200, 900));
    view->setInnerContainerSize(Size(200, 900));
    scene->addChild(view);
    harness->frame();
    ASSERT_EQ(renderer->getClipRects().size(), 1u);
    // The clip is the view's 200 x 300 at its position, not the 900-high content.
    EXPECT_EQ(renderer->getClipRects()[0], Rect(40, 60, 200, 300));
    ASSERT_FALSE(renderer->getBatches().empty());
    // The clip field is an index into the clip rectangles, so 0 means the one checked above.
    EXPECT_EQ(renderer->getBatches()[0].clip, 0);

    view->setClippingEnabled(false);
    harness->frame();
    EXPECT_TRUE(renderer->getClipRects().empty());
}

}  // namespace
