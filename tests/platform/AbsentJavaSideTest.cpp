/*
 * Runs the platform calls against a live JVM that cannot find their Java class, and expects
 * defaults and log lines instead of a crash or a pending exception. The fixture collects the
 * engine's log in a member, which the tests count or clear, and its teardown also requires the JVM
 * itself to have printed nothing. The second test does the same for the start, binding and
 * per-frame pumping of the desktop Java side.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JvmTestSupport.h"
#include "engine/base/Log.h"
#include "engine/jni/JavaBridge.h"
#include "platform/JavaSide.h"
#include "platform/PlatformHandler.h"
#include "platform/RHAdManager.h"
#include "support/GameSingletons.h"

namespace {

// A running VM whose class path holds other classes but no platform class.
class AbsentJavaSideTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(startTestJavaVM(PLATFORM_OTHER_CLASSES));
        // Proves that the VM loads classes from this path, so later failures come from the absent
        // class alone.
        ASSERT_TRUE(engine::jni::callStaticBooleanMethod("org/brickvale/probe/Probe", "present", "()Z"));
        engine::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed before the fixture goes away.
        engine::setLogSink(nullptr);
        releaseGameSingletons();
        EXPECT_EQ(takeJavaVMOutput(), "");
    }
    std::vector<std::string> log;
};

TEST_F(AbsentJavaSideTest, EveryOperationAnswersItsDefault) {
    bool (*const flags[])() = {PlatformHandler::isShowSplashScene, PlatformHandler::isBangsScreen,
                               PlatformHandler::isShowBanner,      PlatformHandler::isShowAboutBtn,
                               PlatformHandler::isShowMoreGameBtn, PlatformHandler::isShowRateGameBtn};
    std::string (*const texts[])() = {PlatformHandler::getGameAgeStr, PlatformHandler::getRegistrationNum,
                                      PlatformHandler::getGameTitleStr};
    void (*const commands[])() = {PlatformHandler::showExitView,       PlatformHandler::showAbout,
                                  PlatformHandler::showMoreGame,       PlatformHandler::rateGame,
                                  PlatformHandler::loadInterstitialAd, PlatformHandler::showInterstitialAd,
                                  PlatformHandler::loadRewardAd,       PlatformHandler::showRewardAd};
    for (auto flag : flags) {
        EXPECT_FALSE(flag());
    }
    for (auto text : texts) {
        EXPECT_EQ(text(), "");
    }
    for (auto command : commands) {
        command();
    }
    // Six flags, three texts and eight commands ran before this call, which makes eighteen lookups
    // and as many log lines.
    PlatformHandler::setBannerAdVisible(true);

    // Looked up on every call: each one finds the class missing again.
    ASSERT_EQ(log.size(), 18u);
    for (const std::string& line : log) {
        EXPECT_NE(line.find("com/pelorin/shelfkit/PlatformHandler"), std::string::npos) << line;
    }
    EXPECT_FALSE(RHAdManager::getInstance()->getIsRewardAdReady());
    JNIEnv* env = engine::jni::getEnv();
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(AbsentJavaSideTest, TheDesktopJavaSideStartsWithoutTheClassAndStaysSilent) {
    EXPECT_TRUE(JavaSide::start(PLATFORM_OTHER_CLASSES));
    EXPECT_FALSE(JavaSide::bindNatives());
    // Discards whatever starting and binding logged, so the check below sees only what pumping
    // adds.
    log.clear();
    for (int frame = 0; frame < 3; ++frame) {
        JavaSide::pump();
    }
    EXPECT_TRUE(log.empty());
}

}  // namespace
