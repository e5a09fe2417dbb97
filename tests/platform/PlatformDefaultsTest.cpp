/*
 * Calls the platform layer in a process without a Java VM and checks what is left: queries give
 * their defaults, commands change nothing, and the native functions that Java would call still
 * update RHAdManager directly. A log sink gathers engine messages during each test, since quiet
 * defaults are part of what is checked. The last test looks the natives up by name, as a VM would.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/jni/JavaBridge.h"
#include "platform/PlatformHandler.h"
#include "platform/RHAdManager.h"
#include "support/GameSingletons.h"

namespace {

// Without a Java VM the game runs on the defaults: no splash, no notch, no optional buttons, empty texts.
class PlatformDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Needs a process in which no other test has started a VM, because a VM stays for the rest
        // of the process.
        ASSERT_EQ(engine::jni::getJavaVM(), nullptr);
        // The sink captures this fixture, so TearDown has to remove it before the object goes.
        engine::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        releaseGameSingletons();
    }
    std::vector<std::string> log;
};

TEST_F(PlatformDefaultsTest, QueriesAnswerTheirDefaults) {
    // Plain function pointers with their names, so that a failure inside the loop tells which
    // query gave the wrong answer.
    const struct {
        const char* name;
        bool (*ask)();
    } flags[] = {
        {"isShowSplashScene", PlatformHandler::isShowSplashScene},
        {"isBangsScreen", PlatformHandler::isBangsScreen},
        {"isShowBanner", PlatformHandler::isShowBanner},
        {"isShowAboutBtn", PlatformHandler::isShowAboutBtn},
        {"isShowMoreGameBtn", PlatformHandler::isShowMoreGameBtn},
        {"isShowRateGameBtn", PlatformHandler::isShowRateGameBtn},
    };
    for (const auto& flag : flags) {
        EXPECT_FALSE(flag.ask()) << flag.name;
    }
    const struct {
        const char* name;
        std::string (*ask)();
    } texts[] = {
        {"getGameAgeStr", PlatformHandler::getGameAgeStr},
        {"getRegistrationNum", PlatformHandler::getRegistrationNum},
        {"getGameTitleStr", PlatformHandler::getGameTitleStr},
    };
    for (const auto& text : texts) {
        EXPECT_EQ(text.ask(), "") << text.name;
    }
    // A missing VM is a normal state here, so the queries must not report it as an error.
    EXPECT_TRUE(log.empty());
}

// The show operations do nothing: no answer arrives, no revive becomes possible, nothing is logged.
TEST_F(PlatformDefaultsTest, CommandsDoNothing) {
    void (*const commands[])() = {
        PlatformHandler::showExitView,       PlatformHandler::showAbout,
        PlatformHandler::showMoreGame,       PlatformHandler::rateGame,
        PlatformHandler::loadInterstitialAd, PlatformHandler::showInterstitialAd,
        PlatformHandler::loadRewardAd,       PlatformHandler::showRewardAd,
    };
    // Set as if a revive were waiting, so that an answer to showRewardAd would have a request to
    // belong to.
    RHAdManager::getInstance()->setRewardTag(RHAdManager::kReviveRewardTag);
    for (auto command : commands) {
        command();
    }
    PlatformHandler::setBannerAdVisible(true);
    PlatformHandler::setBannerAdVisible(false);

    RHAdManager* ads = RHAdManager::getInstance();
    EXPECT_EQ(ads->getRewardResult(), 0);
    // The load commands have run by now, and still no advertisement may be announced as ready.
    EXPECT_FALSE(ads->getIsRewardAdReady());
    EXPECT_FALSE(ads->getIsInterstitialAdReady());
    EXPECT_TRUE(log.empty());
}

// The natives can be called without any VM; every nonzero boolean counts as true.
TEST_F(PlatformDefaultsTest, NativesChangeTheAdvertisementStateAtOnce) {
    // jboolean is an unsigned byte, so a comparison with JNI_TRUE would take 2 and 255 for false.
    // The false row sits in between so that the row with 2 has to switch the flags on again rather
    // than find them set.
    const struct {
        jboolean value;
        bool expected;
    } cases[] = {{JNI_TRUE, true}, {JNI_FALSE, false}, {2, true}, {0xFF, true}};
    RHAdManager* ads = RHAdManager::getInstance();
    for (const auto& c : cases) {
        // Null stands in for both environment and class, so the natives must work without touching
        // either.
        Java_com_pelorin_shelfkit_PlatformHandler_rewardAdReady(nullptr, nullptr, c.value);
        EXPECT_EQ(ads->getIsRewardAdReady(), c.expected) << int(c.value);
        Java_com_pelorin_shelfkit_PlatformHandler_interstitialAdReady(nullptr, nullptr, c.value);
        EXPECT_EQ(ads->getIsInterstitialAdReady(), c.expected) << int(c.value);
        Java_com_pelorin_shelfkit_PlatformHandler_rewardAdHandle(nullptr, nullptr, c.value);
        // A refusal is -1 and not 0, because 0 means that no answer has come.
        EXPECT_EQ(ads->getRewardResult(), c.expected ? 1 : -1) << int(c.value);
    }
}

// A phone's Java side finds the natives by their names in the loaded program.
TEST_F(PlatformDefaultsTest, NativesAreExportedUnderTheirJavaNames) {
    const struct {
        const char* symbol;
        void (*function)(JNIEnv*, jclass, jboolean);
    } natives[] = {
        {"Java_com_pelorin_shelfkit_PlatformHandler_rewardAdHandle",
         Java_com_pelorin_shelfkit_PlatformHandler_rewardAdHandle},
        {"Java_com_pelorin_shelfkit_PlatformHandler_interstitialAdReady",
         Java_com_pelorin_shelfkit_PlatformHandler_interstitialAdReady},
        {"Java_com_pelorin_shelfkit_PlatformHandler_rewardAdReady",
         Java_com_pelorin_shelfkit_PlatformHandler_rewardAdReady},
    };
    for (const auto& native : natives) {
        // The lookup succeeds only if the function has C linkage and is in the program's dynamic
        // symbol table; a mangled or hidden name gives null. Comparing addresses also rules out
        // another function under the same name.
        EXPECT_EQ(dlsym(RTLD_DEFAULT, native.symbol), reinterpret_cast<void*>(native.function))
            << native.symbol;
    }
}

}  // namespace
