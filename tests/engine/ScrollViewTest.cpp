/*
 * Checks where a scroll view places its inner container and how far it lets it move. The view is
 * 1000 high and its offset is the container's lower-left corner, so a taller container ranges from
 * 1000 minus its height up to 0. Drags are played as touches through the harness.
 */
#include "SceneFixture.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace {

class ScrollViewTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        view = ScrollView::create(Size(600, 1000));
        view->setPosition(50, 100);
        scene->addChild(view);
    }
    // x = 300 lies inside the view, which spans 50 to 650, so the y values alone decide whether a
    // touch hits it.
    void drag(float fromY, float toY) {
        harness->touchDown(300, fromY);
        harness->touchMove(300, (fromY + toY) / 2);
        harness->touchMove(300, toY);
        harness->touchUp(300, toY);
    }
    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, ATallContainerShowsItsTopAndDragsWithinItsBounds) {
    view->setInnerContainerSize(Size(600, 3000));
    const float top = 1000 - 3000;
    EXPECT_EQ(view->getContentOffset(), Vec2(0, top));

    drag(500, 700);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, top + 200));
    // Would lead from -1800 to -2200, so it stops at the lower bound of -2000.
    drag(700, 300);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, top));
    // Three drags of 850 exceed the whole range of 2000 and end at the upper bound.
    drag(200, 1050);
    drag(200, 1050);
    drag(200, 1050);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));

    view->setContentOffset(Vec2(0, 500));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    view->setContentOffset(Vec2(0, -1500));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -1500));
}

TEST_F(ScrollViewTest, GrowingTheContainerKeepsItsTopEdgeInPlace) {
    view->setInnerContainerSize(Size(600, 2000));
    drag(500, 600);
    const float topEdge = view->getContentOffset().y + 2000;
    // The offset goes from -900 to -1020, which leaves the top edge at 1100.
    view->setInnerContainerSize(Size(600, 2120));
    EXPECT_EQ(view->getContentOffset().y + 2120, topEdge);
}

TEST_F(ScrollViewTest, AShortContainerSitsAtTheTopAndDoesNotMove) {
    view->setInnerContainerSize(Size(600, 400));
    // 1000 - 400: the free space lies below the container.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 600));
    drag(500, 900);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 600));
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainerAndTouchesOutsideTheViewAreIgnored) {
    Node* page = Node::create();
    view->addChild(page, 0, 42);
    EXPECT_EQ(page->getParent(), view->getContainer());
    EXPECT_EQ(view->getContainer()->getChildByTag(42), page);

    view->setInnerContainerSize(Size(600, 3000));
    const Vec2 before = view->getContentOffset();
    drag(50, 500);  // starts below the view, which begins at y = 100
    EXPECT_EQ(view->getContentOffset(), before);
    EXPECT_FALSE(view->isDragging());
}

}  // namespace
