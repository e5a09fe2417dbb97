#include "platform/JavaSide.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/jni/JavaBridge.h"
#include "engine/jni/JavaVM.h"
#include "platform/PlatformHandler.h"

namespace {

constexpr const char* kPollMethod = "pollPending";
constexpr const char* kPollSignature = "()V";

// Whether the running Java class offers the poll; asked once at start so a Java side without it is not
// looked up (and reported missing) every frame.
bool g_hasPoll = false;

constexpr const char* kExitMethod = "exitGame";
constexpr const char* kExitSignature = "()V";

// The Java side's answer to the exit question: the game ends as when its window is closed.
void JNICALL exitGame(JNIEnv*, jclass) {
    engine::Director::getInstance()->requestEnd();
}

// The desktop Java side may quit the game; a Java side without that native is bound without it.
void bindExit() {
    if (engine::jni::StaticMethod(PlatformHandler::kJavaClass, kExitMethod, kExitSignature)) {
        static const JNINativeMethod exitNative[] = {
            {const_cast<char*>(kExitMethod), const_cast<char*>(kExitSignature),
             reinterpret_cast<void*>(&exitGame)},
        };
        engine::jni::registerNatives(PlatformHandler::kJavaClass, exitNative, 1);
    }
}

}  // namespace

bool JavaSide::start(const std::string& classpath, const std::string& aboutPage) {
    engine::jni::JavaVMOptions options;
    options.classpath = classpath;
    if (engine::getLogLevel() == engine::LogLevel::Error) {
        options.extra.push_back("-Dshelfkit.quiet=true");  // the Java side's own lines keep to the level
    }
    if (!aboutPage.empty()) {
        options.extra.push_back("-Dshelfkit.aboutPage=" + aboutPage);
    }
    if (!engine::jni::startJavaVM(options)) {
        return false;
    }
    if (bindNatives()) {
        g_hasPoll = static_cast<bool>(
            engine::jni::StaticMethod(PlatformHandler::kJavaClass, kPollMethod, kPollSignature));
        bindExit();
    }
    return true;
}

bool JavaSide::bindNatives() {
    static const JNINativeMethod natives[] = {
        {const_cast<char*>("rewardAdHandle"), const_cast<char*>("(Z)V"),
         reinterpret_cast<void*>(&Java_com_pelorin_shelfkit_PlatformHandler_rewardAdHandle)},
        {const_cast<char*>("interstitialAdReady"), const_cast<char*>("(Z)V"),
         reinterpret_cast<void*>(&Java_com_pelorin_shelfkit_PlatformHandler_interstitialAdReady)},
        {const_cast<char*>("rewardAdReady"), const_cast<char*>("(Z)V"),
         reinterpret_cast<void*>(&Java_com_pelorin_shelfkit_PlatformHandler_rewardAdReady)},
    };
    return engine::jni::registerNatives(PlatformHandler::kJavaClass, natives, 3);
}

void JavaSide::pump() {
    if (g_hasPoll) {
        engine::jni::callStaticVoidMethod(PlatformHandler::kJavaClass, kPollMethod, kPollSignature);
    }
}
