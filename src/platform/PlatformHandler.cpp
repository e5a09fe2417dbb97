#include "platform/PlatformHandler.h"

#include <utility>

#if BRICKVALE_WITH_JAVA
#include "engine/jni/JavaBridge.h"
#elif defined(__EMSCRIPTEN__)
#include "platform/PageSide.h"
#endif
#include "platform/PlatformJournal.h"
#include "platform/RHAdManager.h"

namespace {

#if BRICKVALE_WITH_JAVA
// JNI signatures: empty brackets for no parameters, then the return type, Z for boolean and V for
// void. They must match the Java declarations exactly or the lookup fails.
constexpr const char* kBool = "()Z";
constexpr const char* kString = "()Ljava/lang/String;";
constexpr const char* kVoid = "()V";

bool javaBool(const char* method) {
    return engine::jni::callStaticBooleanMethod(PlatformHandler::kJavaClass, method, kBool);
}
std::string javaString(const char* method) {
    return engine::jni::callStaticStringMethod(PlatformHandler::kJavaClass, method, kString);
}
void tell(const char* method) {
    engine::jni::callStaticVoidMethod(PlatformHandler::kJavaClass, method, kVoid);
}
void tell(const char* method, bool value) {
    engine::jni::callStaticVoidMethod(PlatformHandler::kJavaClass, method, "(Z)V", value);
}
#elif defined(__EMSCRIPTEN__)
bool javaBool(const char* method) {
    return PageSide::askBool(method);
}
std::string javaString(const char* method) {
    return PageSide::askString(method);
}
void tell(const char* method) {
    PageSide::tell(method);
}
void tell(const char* method, bool value) {
    PageSide::tell(method, value);
}
#else
// A build without Java answers as a Java side without the class does.
bool javaBool(const char*) {
    return false;
}
std::string javaString(const char*) {
    return {};
}
void tell(const char*) {}
void tell(const char*, bool) {}
#endif

bool askBool(const char* method) {
    PlatformJournal* journal = PlatformJournal::installed();
    if (journal != nullptr) {
        // A recalled answer ends the call: Java is not asked and nothing new is noted. Booleans
        // are kept as text, and anything but "1" reads as false.
        if (const auto recalled = journal->recalledAnswer(method)) {
            return *recalled == "1";
        }
    }
    const bool answer = javaBool(method);
    if (journal != nullptr) {
        journal->noteAnswer(method, answer ? "1" : "0");
    }
    return answer;
}

std::string askString(const char* method) {
    PlatformJournal* journal = PlatformJournal::installed();
    if (journal != nullptr) {
        // Not const, unlike in askBool, so the text can be moved out instead of copied.
        if (auto recalled = journal->recalledAnswer(method)) {
            return std::move(*recalled);
        }
    }
    std::string answer = javaString(method);
    if (journal != nullptr) {
        journal->noteAnswer(method, answer);
    }
    return answer;
}

}  // namespace

// The string must be the exact Java method name; it is also the journal's key, so changing it
// affects both.
bool PlatformHandler::isShowSplashScene() {
    return askBool("isShowSplashScene");
}
std::string PlatformHandler::getGameAgeStr() {
    return askString("getGameAgeStr");
}
std::string PlatformHandler::getRegistrationNum() {
    return askString("getRegistrationNum");
}
std::string PlatformHandler::getGameTitleStr() {
    return askString("getGameTitleStr");
}
bool PlatformHandler::isBangsScreen() {
    return askBool("isBangsScreen");
}
bool PlatformHandler::isShowBanner() {
    return askBool("isShowBanner");
}
void PlatformHandler::showExitView() {
    tell("showExitView");
}
bool PlatformHandler::isShowAboutBtn() {
    return askBool("isShowAboutBtn");
}
void PlatformHandler::showAbout() {
    tell("showAbout");
}
bool PlatformHandler::isShowMoreGameBtn() {
    return askBool("isShowMoreGameBtn");
}
void PlatformHandler::showMoreGame() {
    tell("showMoreGame");
}
bool PlatformHandler::isShowRateGameBtn() {
    return askBool("isShowRateGameBtn");
}
void PlatformHandler::rateGame() {
    tell("rateGame");
}
void PlatformHandler::loadInterstitialAd() {
    tell("loadInterstitialAd");
}
void PlatformHandler::showInterstitialAd() {
    tell("showInterstitialAd");
}
void PlatformHandler::loadRewardAd() {
    tell("loadRewardAd");
}
void PlatformHandler::showRewardAd() {
    tell("showRewardAd");
}
void PlatformHandler::setBannerAdVisible(bool visible) {
    tell("setBannerAdVisible", visible);
}

void PlatformHandler::javaCallback(const std::string& name, bool value) {
    // Noted before the dispatch, so the entry precedes any that the ad manager's handling may
    // cause, and an unknown name is noted too.
    if (PlatformJournal* journal = PlatformJournal::installed()) {
        journal->noteCallback(name.c_str(), value);
    }
    if (name == "rewardAdHandle") {
        RHAdManager::getInstance()->rewardHandle(value);
    } else if (name == "interstitialAdReady") {
        RHAdManager::getInstance()->setInterstitialAdReady(value);
    } else if (name == "rewardAdReady") {
        RHAdManager::getInstance()->setRewardAdReady(value);
    }
}

#if BRICKVALE_WITH_JAVA
extern "C" {

// When natives are not registered explicitly, JNI finds this function by its symbol, built from
// package, class and method, so the name must follow all three.
JNIEXPORT void JNICALL Java_com_pelorin_shelfkit_PlatformHandler_rewardAdHandle(JNIEnv*, jclass,
                                                                                jboolean earned) {
    PlatformHandler::javaCallback("rewardAdHandle", earned != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_com_pelorin_shelfkit_PlatformHandler_interstitialAdReady(JNIEnv*, jclass,
                                                                                     jboolean ready) {
    // A jboolean is an 8-bit integer; comparing it with JNI_FALSE turns every non-zero value into
    // true.
    PlatformHandler::javaCallback("interstitialAdReady", ready != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_com_pelorin_shelfkit_PlatformHandler_rewardAdReady(JNIEnv*, jclass,
                                                                               jboolean ready) {
    PlatformHandler::javaCallback("rewardAdReady", ready != JNI_FALSE);
}
}
#endif
