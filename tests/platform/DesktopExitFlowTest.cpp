#include "../flows/GameWorld.h"
#include "JvmTestSupport.h"
#include "engine/files/UserDefault.h"

namespace {

// The application with the desktop Java side and its shipped properties, pumped every frame as the
// desktop program does.
class DesktopExitFlowTest : public GameWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(startPumpedJavaSide(BRICKVALE_JAVA_CLASSPATH));
        helpAlreadySeen();
        launch();
        harness.advance(3.6f);  // past the splash
    }
    static bool ended() { return engine::Director::getInstance()->isEnded(); }
};

// The back key on the menu asks the Java side's exit question; the desktop answers by quitting, and
// what the player changed is on disk when it has.
TEST_F(DesktopExitFlowTest, BackKeyOnTheMenuEndsTheGameWithItsSettingsStored) {
    ASSERT_NE(menu(), nullptr);
    const std::vector<engine::MenuItem*> items = itemsIn(menu());
    ASSERT_FALSE(items.empty());
    tapNode(items.back());  // the sound switch
    ASSERT_FALSE(RHSoundEngine::getInstance()->isSoundEnable());
    harness.advance(1.0f);
    ASSERT_FALSE(ended()) << "nothing but the back key ends the game";

    harness.back();
    harness.frame();
    harness.frame();
    EXPECT_TRUE(ended());
    EXPECT_EQ(scene(), nullptr);

    engine::UserDefault::destroyInstance();
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey(data_IsSoundEnable, true));
    EXPECT_EQ(takeJavaVMOutput(), "");
}

// With a panel open the back key belongs to the panel: the help closes and the game goes on.
TEST_F(DesktopExitFlowTest, BackKeyOnAnOpenPanelDoesNotQuit) {
    ASSERT_NE(menu(), nullptr);
    tapNode(itemsIn(menu())[1]);  // help, first in the bottom bar after Play
    harness.advance(0.3f);
    ASSERT_NE(openPanel<HelpPanel>(), nullptr);
    harness.back();
    harness.advance(0.5f);
    EXPECT_FALSE(ended());
    EXPECT_EQ(openPanel<HelpPanel>(), nullptr);
    EXPECT_NE(menu(), nullptr);
}

}  // namespace
