#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "JvmTestSupport.h"
#include "engine/jni/JavaVM.h"
#include "platform/JavaSide.h"
#include "platform/PlatformHandler.h"
#include "support/GameSingletons.h"

namespace {

namespace fs = std::filesystem;

// A class archive this JDK cannot use, as one left from an older JDK would be: the VM starts without
// it and the Java side answers as ever.
TEST(StaleClassArchiveTest, TheJavaSideStartsAndAnswersWithoutIt) {
    const fs::path classes =
        fs::temp_directory_path() / ("brickvale-stale-archive-" + std::to_string(getpid()));
    fs::remove_all(classes);
    fs::copy(BRICKVALE_JAVA_CLASSPATH, classes, fs::copy_options::recursive);
    const fs::path archive = classes / engine::jni::kSharedArchiveName;
    fs::permissions(archive, fs::perms::owner_write, fs::perm_options::add);
    {
        std::ofstream stale(archive, std::ios::binary | std::ios::trunc);
        stale << std::string(64 * 1024, '\x5a');
    }

    ASSERT_TRUE(startTestJavaVM(classes.string()));
    ASSERT_TRUE(JavaSide::start(classes.string()));
    EXPECT_TRUE(PlatformHandler::isShowSplashScene());
    EXPECT_FALSE(PlatformHandler::getGameAgeStr().empty());
    std::ifstream maps("/proc/self/maps");
    std::stringstream mapped;
    mapped << maps.rdbuf();
    EXPECT_EQ(mapped.str().find(archive.string()), std::string::npos);
    releaseGameSingletons();
    EXPECT_EQ(takeJavaVMOutput(), "");
    fs::remove_all(classes);
}

}  // namespace
