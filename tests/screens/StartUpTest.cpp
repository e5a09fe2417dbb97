/*
 * Starts the application in its plain configuration and checks what comes up first: the menu scene
 * with the menu layer as its one child, its music as the first sound, 60 frames a second and a
 * window 750 wide. On the way out, the director is ended and one more frame runs before the game
 * singletons are released, so the scene can go while they still exist.
 */
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "engine/app/Director.h"
#include "engine/testing/Harness.h"
#include "save/GameData.h"
#include "screens/MenuLayer.h"
#include "screens/MenuScene.h"
#include "support/GameSingletons.h"
#include "toolkit/RHSoundEngine.h"
#include "toolkit/RHTextManager.h"
#include "toolkit/RHTextureManager.h"

namespace {

class StartUpTest : public ::testing::Test {
protected:
    ~StartUpTest() override {
        engine::Director::getInstance()->end();
        harness.frame();
        releaseGameSingletons();
    }
    // Declared before app, so it is built first and destroyed last.
    engine::testing::Harness harness;
    AppDelegate app;
};

TEST_F(StartUpTest, WithoutSplashTheMenuIsTheFirstScreenAndPlaysItsMusic) {
    harness.launch(app);
    harness.frame();
    engine::Director* director = engine::Director::getInstance();
    auto* menu = dynamic_cast<MenuScene*>(director->getRunningScene());
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60);
    EXPECT_FLOAT_EQ(director->getWinSize().width, 750);
    EXPECT_EQ(menu->getBgm(), "sounds/bgm_menu.mp3");
    EXPECT_TRUE(menu->isBgmLoop());
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<MenuLayer*>(menu->getChildren()[0]), nullptr);
    const auto sounds = harness.takeSounds();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), "sounds/bgm_menu.mp3");
}

}  // namespace
