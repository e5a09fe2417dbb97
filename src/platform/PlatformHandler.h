#pragma once

#if BRICKVALE_WITH_JAVA
#include <jni.h>
#endif

#include <string>

// The game's calls into the application's Java side. Every operation looks up the static Java method of the
// same name on each call; without a Java side (no VM, class or method) it answers its default.
class PlatformHandler {
public:
    static constexpr const char* kJavaClass = "com/pelorin/shelfkit/PlatformHandler";

    static bool isShowSplashScene();
    static std::string getGameAgeStr();
    static std::string getRegistrationNum();
    static std::string getGameTitleStr();
    static bool isBangsScreen();
    static bool isShowBanner();
    static void showExitView();
    static bool isShowAboutBtn();
    static void showAbout();
    static bool isShowMoreGameBtn();
    static void showMoreGame();
    static bool isShowRateGameBtn();
    static void rateGame();
    static void loadInterstitialAd();
    static void showInterstitialAd();
    static void loadRewardAd();
    static void showRewardAd();
    static void setBannerAdVisible(bool visible);

    // What the Java side's callbacks do, by the name of their Java method ("rewardAdHandle",
    // "interstitialAdReady", "rewardAdReady"): their natives land here. An unknown name does nothing.
    static void javaCallback(const std::string& name, bool value);

    PlatformHandler() = delete;
};

#if BRICKVALE_WITH_JAVA
// The Java side's callbacks. They act at once on the calling thread, which must be the engine's main thread.
extern "C" {
JNIEXPORT void JNICALL Java_com_pelorin_shelfkit_PlatformHandler_rewardAdHandle(JNIEnv* env, jclass type,
                                                                                jboolean earned);
JNIEXPORT void JNICALL Java_com_pelorin_shelfkit_PlatformHandler_interstitialAdReady(JNIEnv* env, jclass type,
                                                                                     jboolean ready);
JNIEXPORT void JNICALL Java_com_pelorin_shelfkit_PlatformHandler_rewardAdReady(JNIEnv* env, jclass type,
                                                                               jboolean ready);
}
#endif
