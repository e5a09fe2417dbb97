#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "JvmTestSupport.h"
#include "platform/JavaSide.h"
#include "platform/PlatformHandler.h"
#include "platform/RHAdManager.h"
#include "support/GameSingletons.h"

namespace {

// The desktop Java side with the properties it ships with, found on its class path: a desktop player
// sees the splash, the optional buttons and a revive offer.
TEST(ShippedJavaSideTest, OffersWhatADesktopPlayerShouldSee) {
    ASSERT_TRUE(startTestJavaVM(BRICKVALE_JAVA_CLASSPATH));
    ASSERT_TRUE(JavaSide::start(BRICKVALE_JAVA_CLASSPATH));
    EXPECT_TRUE(PlatformHandler::isShowSplashScene());
    EXPECT_FALSE(PlatformHandler::getGameAgeStr().empty());
    EXPECT_TRUE(PlatformHandler::isShowAboutBtn());
    EXPECT_TRUE(PlatformHandler::isShowMoreGameBtn());
    EXPECT_TRUE(PlatformHandler::isShowRateGameBtn());

    JavaSide::pump();
    RHAdManager* ads = RHAdManager::getInstance();
    EXPECT_TRUE(ads->getIsRewardAdReady());
    ads->setRewardTag(RHAdManager::kReviveRewardTag);
    PlatformHandler::showRewardAd();
    // An answer within a few seconds of frames, and the first one pays.
    for (int frame = 0; frame < 600 && ads->getRewardResult() == 0; ++frame) {
        JavaSide::pump();
    }
    EXPECT_EQ(ads->getRewardResult(), 1);
    releaseGameSingletons();
    EXPECT_EQ(takeJavaVMOutput(), "");
}

std::string processMaps() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str();
}

// The archive of the JDK classes the Java side uses is built beside its classes and mapped in place of
// the JDK's default one, which takes twice the memory.
TEST(ShippedJavaSideTest, TheVmMapsTheClassArchiveBuiltBesideTheClasses) {
    ASSERT_TRUE(startTestJavaVM(BRICKVALE_JAVA_CLASSPATH));
    const std::string maps = processMaps();
    EXPECT_NE(maps.find(BRICKVALE_JAVA_CLASSPATH "/shared-classes.jsa"), std::string::npos);
    EXPECT_EQ(maps.find("/lib/server/classes.jsa"), std::string::npos);
    EXPECT_EQ(takeJavaVMOutput(), "");
}

}  // namespace
