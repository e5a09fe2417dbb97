/*
 * Checks a button that fires on touch down and, while its long press is active, goes on firing as
 * long as it is held. The fixture puts one button into a running scene, and its callback counts
 * into fired. The tests touch, let simulated time pass and compare the count, along with which of
 * the two sprites is visible.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/textures/Texture2D.h"
#include "screens/game/LongPressButton.h"

namespace {

engine::Sprite* square() {
    return engine::Sprite::createWithTexture(
        engine::Texture2D::createWithPixels(std::vector<uint8_t>(4 * 40 * 40, 255), 40, 40));
}

// A button of 40 x 40 with its lower-left corner at (100, 100), counting its firings.
class LongPressButtonTest : public ::testing::Test {
protected:
    LongPressButtonTest() {
        engine::Scene* scene = engine::Scene::create();
        // The lambda captures the fixture and reads button when it fires, so it sees the pointer
        // that this statement is still about to assign.
        button = LongPressButton::create(square(), square(), [this](engine::Ref* sender) {
            EXPECT_EQ(sender, button);
            ++fired;
        });
        button->setPosition(100, 100);
        scene->addChild(button);
        engine::Director::getInstance()->runWithScene(scene);
        harness.frame();
    }
    ~LongPressButtonTest() override {
        // The scene is ended while the members still exist, since the button's callback points
        // back to this fixture.
        engine::Director::getInstance()->end();
        harness.frame();
    }

    // The children lie in the order in which the sprites were passed to create(): normal first,
    // then pressed.
    engine::Sprite* normal() const { return static_cast<engine::Sprite*>(button->getChildren()[0]); }
    engine::Sprite* pressed() const { return static_cast<engine::Sprite*>(button->getChildren()[1]); }

    engine::testing::Harness harness;
    LongPressButton* button = nullptr;
    int fired = 0;
};

struct Hold {
    float seconds;
    bool repeating;
    int firings;
};

class LongPressHoldTest : public LongPressButtonTest, public ::testing::WithParamInterface<Hold> {};

TEST_P(LongPressHoldTest, FiresOnPressThenEveryTenthAfterHalfASecond) {
    button->setIsLongPressActive(GetParam().repeating);
    harness.touchDown(120, 120);
    EXPECT_EQ(fired, 1) << "the press itself fires";
    EXPECT_TRUE(pressed()->isVisible());
    EXPECT_FALSE(normal()->isVisible());
    harness.advance(GetParam().seconds);
    // The finger lifts far outside the button, and that still ends the hold.
    harness.touchUp(400, 400);
    EXPECT_EQ(fired, GetParam().firings);
    EXPECT_TRUE(normal()->isVisible());
    EXPECT_FALSE(pressed()->isVisible());
    harness.advance(0.5f);
    EXPECT_EQ(fired, GetParam().firings) << "nothing after the release";
}

// Repeats start at 0.5 s and follow every 0.1 s. Held for 0.75 s, the button fires on the press
// and at about 0.5, 0.6 and 0.7 s, which makes 4; 0.45 s ends before the first repeat. With
// repeating off, a full second still gives 1.
INSTANTIATE_TEST_SUITE_P(Holds, LongPressHoldTest,
                         ::testing::Values(Hold{0, true, 1}, Hold{0.45f, true, 1}, Hold{0.75f, true, 4},
                                           Hold{1.0f, false, 1}));

TEST_F(LongPressButtonTest, TouchesThatBeginOutsideAreNotTakenEvenWhenTheySlideOn) {
    EXPECT_EQ(button->getContentSize().width, 40);
    // One point left of the button's edge at 100, so sliding to 120 moves the finger onto it.
    harness.touchDown(99, 120);
    harness.touchMove(120, 120);
    harness.advance(0.8f);
    harness.touchUp(120, 120);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(button->getIsPressed());
}

TEST_F(LongPressButtonTest, CloseListenerCutsAHoldShort) {
    harness.touchDown(139, 139);
    harness.advance(0.55f);
    // The press and the repeat at 0.5 s. Closing now has to prevent the one due at 0.6 s.
    ASSERT_EQ(fired, 2);
    button->closeListener();
    EXPECT_FALSE(button->getIsPressed());
    EXPECT_TRUE(normal()->isVisible());
    harness.advance(0.5f);
    EXPECT_EQ(fired, 2);
    harness.touchUp(139, 139);
}

TEST(LongPressButtonCreate, WithoutItsSpritesThereIsNoButton) {
    engine::testing::Harness harness;
    EXPECT_EQ(LongPressButton::create(nullptr, square(), nullptr), nullptr);
    EXPECT_EQ(LongPressButton::create(square(), nullptr, nullptr), nullptr);
}

}  // namespace
