#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "JvmTestSupport.h"
#include "engine/jni/JavaBridge.h"
#include "platform/JavaSide.h"
#include "platform/PlatformHandler.h"
#include "platform/RHAdManager.h"
#include "support/GameSingletons.h"

namespace {

// The VM as the program starts it from a build tree: the Java side's classes, and the About page the
// program finds beside itself.
bool startShippedJavaVM() {
    return startTestJavaVM(BRICKVALE_JAVA_CLASSPATH, {"-Dshelfkit.aboutPage=" BRICKVALE_ABOUT_PAGE});
}

// The desktop Java side with the properties it ships with, found on its class path: a desktop player
// sees the splash, the About button and a revive offer, and no button for a store a desktop does not
// have.
TEST(ShippedJavaSideTest, OffersWhatADesktopPlayerShouldSee) {
    ASSERT_TRUE(startShippedJavaVM());
    ASSERT_TRUE(JavaSide::start(BRICKVALE_JAVA_CLASSPATH));
    EXPECT_TRUE(PlatformHandler::isShowSplashScene());
    EXPECT_FALSE(PlatformHandler::getGameAgeStr().empty());
    EXPECT_TRUE(PlatformHandler::isShowAboutBtn());
    EXPECT_FALSE(PlatformHandler::isShowMoreGameBtn());
    EXPECT_FALSE(PlatformHandler::isShowRateGameBtn());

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

// A system property of the running VM.
std::string vmProperty(const char* name) {
    JNIEnv* env = engine::jni::getEnv();
    jclass system = env->FindClass("java/lang/System");
    jmethodID get = env->GetStaticMethodID(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
    jstring key = env->NewStringUTF(name);
    auto value = static_cast<jstring>(env->CallStaticObjectMethod(system, get, key));
    std::string text =
        engine::jni::clearPendingException(env, "getProperty") ? "" : engine::jni::toUtf8(env, value);
    env->DeleteLocalRef(value);
    env->DeleteLocalRef(key);
    env->DeleteLocalRef(system);
    return text;
}

// Why the archive was not mapped, in the words of the running VM's JDK made to use it.
std::string whyTheArchiveIsNotMapped(const std::string& archive) {
    const std::string home = vmProperty("java.home");
    const std::string command = "'" + home +
                                "/bin/java' -Xshare:on -XX:+UseSerialGC '-XX:SharedArchiveFile=" + archive +
                                "' -version 2>&1";
    std::string said;
    if (std::FILE* out = popen(command.c_str(), "r")) {
        char buffer[512];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) {
            said.append(buffer, n);
        }
        if (pclose(out) == 0) {
            return "the JDK at " + home + " can use " + archive +
                   ", yet the VM in this process did not map it";
        }
    }
    return archive + " is stale: the JDK at " + home + " (VM " + vmProperty("java.vm.version") +
           ") cannot use it, so the VM maps no class archive at all. The build dumps it again after the "
           "JDK it was built with changes: build again. (A JAVA_HOME naming another JDK than the build's "
           "has the same effect.) The JDK says:\n" +
           said;
}

// The archive of the JDK classes the Java side uses is built beside its classes and mapped in place of
// the JDK's default one, which takes twice the memory.
TEST(ShippedJavaSideTest, TheVmMapsTheClassArchiveBuiltBesideTheClasses) {
    ASSERT_TRUE(startShippedJavaVM());
    const std::string maps = processMaps();
    const std::string archive = BRICKVALE_JAVA_CLASSPATH "/shared-classes.jsa";
    EXPECT_NE(maps.find(archive), std::string::npos) << whyTheArchiveIsNotMapped(archive);
    EXPECT_EQ(maps.find("/lib/server/classes.jsa"), std::string::npos);
    EXPECT_EQ(takeJavaVMOutput(), "");
}

}  // namespace
