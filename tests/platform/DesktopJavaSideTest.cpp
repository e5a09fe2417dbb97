#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "JvmTestSupport.h"
#include "engine/base/Ref.h"
#include "engine/jni/JavaBridge.h"
#include "platform/JavaSide.h"
#include "platform/PlatformHandler.h"
#include "platform/RHAdManager.h"
#include "support/GameSingletons.h"
#include "toolkit/RHDataChangeListener.h"

namespace {

constexpr int kWaitFrames = 30;  // ad.reward.waitFrames of the test's properties

// Remembers each reward answer and the thread it arrived on.
class RewardListener : public engine::Ref, public RHDataChangeListener {
public:
    static RewardListener* make() { return new RewardListener(); }
    void dataChangedHandle(int code) override {
        EXPECT_EQ(code, 3);
        // Recorded before the filter below, so the thread check also covers calls that carry no
        // answer, such as the one made on registration.
        threads.push_back(std::this_thread::get_id());
        RHAdManager* ads = RHAdManager::getInstance();
        // Code 3 also announces registration and readiness changes, so the state decides what this
        // call means: a result of 0 is no answer yet, and another tag belongs to another request.
        if (ads->getRewardTag() == RHAdManager::kReviveRewardTag && ads->getRewardResult() != 0) {
            answers.push_back(ads->getRewardResult());
            // Puts result and tag back to 0; otherwise the next notification would record the same
            // answer again.
            ads->rewardRecieved();
        }
    }
    std::vector<int> answers;
    std::vector<std::thread::id> threads;

private:
    RewardListener() = default;
};

// The desktop Java side of the game, reading the test's properties file.
class DesktopJavaSideTest : public ::testing::Test {
protected:
    // What the advertisement state held around the process's first frame, whichever test ran first.
    struct FirstFrame {
        bool rewardReadyBefore;
        bool rewardReadyAfter;
        bool interstitialReadyAfter;
    };
    // Static because gtest builds a new fixture object for each test, while the first frame
    // happens once per process.
    static inline FirstFrame firstFrame{};
    static inline bool started = false;

    void SetUp() override {
        ASSERT_TRUE(
            startTestJavaVM(BRICKVALE_JAVA_CLASSPATH, {"-Dshelfkit.properties=" PLATFORM_DESKTOP_PROPERTIES,
                                                       "-Dshelfkit.aboutPage=" BRICKVALE_ABOUT_PAGE}));
        ASSERT_TRUE(JavaSide::start(BRICKVALE_JAVA_CLASSPATH));
        if (!started) {
            started = true;
            RHAdManager* ads = RHAdManager::getInstance();
            firstFrame.rewardReadyBefore = ads->getIsRewardAdReady();
            frames(1);
            firstFrame.rewardReadyAfter = ads->getIsRewardAdReady();
            firstFrame.interstitialReadyAfter = ads->getIsInterstitialAdReady();
        }
    }
    void TearDown() override {
        releaseGameSingletons();
        EXPECT_EQ(takeJavaVMOutput(), "");
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            JavaSide::pump();
        }
    }
};

TEST_F(DesktopJavaSideTest, AnswersFromItsProperties) {
    EXPECT_TRUE(PlatformHandler::isShowSplashScene());
    EXPECT_EQ(PlatformHandler::getGameAgeStr(), "16+");
    // The last character takes four bytes in UTF-8 and a surrogate pair in Java, so this text
    // fails if JNI's modified UTF-8, with six bytes for it, is passed on unchanged.
    EXPECT_EQ(PlatformHandler::getRegistrationNum(),
              "\xE4\xBA\xAC"
              "ICP\xE5\xA4\x87 2026-\xF0\x9F\x98\x80");
    EXPECT_EQ(PlatformHandler::getGameTitleStr(), "");
    EXPECT_TRUE(PlatformHandler::isBangsScreen());
    EXPECT_FALSE(PlatformHandler::isShowBanner());
    EXPECT_TRUE(PlatformHandler::isShowAboutBtn());
    EXPECT_FALSE(PlatformHandler::isShowMoreGameBtn());
    EXPECT_TRUE(PlatformHandler::isShowRateGameBtn());
}

TEST_F(DesktopJavaSideTest, ReportsReadinessOnTheFirstFrame) {
    EXPECT_FALSE(firstFrame.rewardReadyBefore);
    EXPECT_TRUE(firstFrame.rewardReadyAfter);
    EXPECT_TRUE(firstFrame.interstitialReadyAfter);
}

// The revive's hand-shake: the answer comes after the wait, through the pump, on this thread, and the
// configured outcomes ("true, false") take turns.
TEST_F(DesktopJavaSideTest, RewardedAdvertisementAnswersAfterItsWaitOnTheCallingThread) {
    RewardListener* listener = RewardListener::make();
    RHAdManager* ads = RHAdManager::getInstance();
    ads->addAListener(listener);

    for (int round = 0; round < 3; ++round) {
        ads->setRewardTag(RHAdManager::kReviveRewardTag);
        PlatformHandler::showRewardAd();
        frames(kWaitFrames);
        EXPECT_EQ(ads->getRewardResult(), 0) << "answered early";
        // With a wait of 30 frames, the 31st pump is the one by which the answer must have
        // arrived.
        frames(1);
        ASSERT_EQ(listener->answers.size(), size_t(round + 1)) << "no answer after the wait";
        EXPECT_EQ(ads->getRewardTag(), 0);
    }
    const std::vector<int>& answers = listener->answers;
    // Either outcome may come first, so the test fixes just the alternation: 1, -1, 1 or -1, 1,
    // -1.
    EXPECT_TRUE(answers[0] == 1 || answers[0] == -1) << answers[0];
    EXPECT_EQ(answers[1], -answers[0]);
    EXPECT_EQ(answers[2], answers[0]);
    for (std::thread::id thread : listener->threads) {
        EXPECT_EQ(thread, std::this_thread::get_id());
    }
    // The list holds its own share of the listener; this gives that one back, and the release
    // below gives up the one from make().
    ads->removeAListener(listener);
    listener->release();
}

TEST_F(DesktopJavaSideTest, CommandsAreAnsweredWithoutErrors) {
    PlatformHandler::showAbout();
    PlatformHandler::rateGame();
    PlatformHandler::showMoreGame();
    PlatformHandler::showExitView();
    PlatformHandler::showInterstitialAd();
    PlatformHandler::setBannerAdVisible(true);
    JNIEnv* env = engine::jni::getEnv();
    ASSERT_NE(env, nullptr);
    // A Java exception left pending by one of the commands would show here, even if nothing was
    // printed.
    EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
