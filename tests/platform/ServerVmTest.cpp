#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "JvmTestSupport.h"
#include "platform/JavaSide.h"
#include "platform/PlatformHandler.h"
#include "support/GameSingletons.h"

namespace {

namespace fs = std::filesystem;

// The process's VM started from a JAVA_HOME whose Zero library cannot be loaded and whose server
// library is that of the JDK the build used, which wrote the class archive: the server VM runs,
// whether Zero is installed or not.
class ServerVmTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path built = BRICKVALE_JDK_HOME "/lib/server/libjvm.so";
        if (!fs::exists(built)) {
            return;
        }
        server = fs::canonical(built).string();
        home = fs::temp_directory_path() / ("brickvale-server-home-" + std::to_string(getpid()));
        fs::remove_all(home);
        fs::create_directories(home / "lib/server");
        fs::create_directories(home / "lib/zero");
        fs::create_symlink(server, home / "lib/server/libjvm.so");
        std::ofstream(home / "lib/zero/libjvm.so") << "not a library\n";
        ::setenv("JAVA_HOME", home.c_str(), 1);
    }
    static void TearDownTestSuite() {
        if (!home.empty()) {
            fs::remove_all(home);
        }
    }
    void SetUp() override {
        ASSERT_NE(server, "") << "no server VM in " BRICKVALE_JDK_HOME;
        ASSERT_TRUE(startTestJavaVM(BRICKVALE_JAVA_CLASSPATH));
    }
    void TearDown() override { EXPECT_EQ(takeJavaVMOutput(), ""); }

    static inline std::string server;  // the installed server VM's real file
    static inline fs::path home;
};

TEST_F(ServerVmTest, AZeroLibraryThatCannotLoadIsPassedOver) {
    const std::string maps = processMaps();
    EXPECT_NE(maps.find(server), std::string::npos);
    EXPECT_EQ(maps.find("/lib/zero/libjvm.so"), std::string::npos);
    ASSERT_TRUE(JavaSide::start(BRICKVALE_JAVA_CLASSPATH));
    EXPECT_TRUE(PlatformHandler::isShowSplashScene());
    releaseGameSingletons();
}

// The archive of the JDK classes the Java side uses is built beside its classes and mapped in place of
// the JDK's default one, which takes twice the memory.
TEST_F(ServerVmTest, MapsTheClassArchiveBuiltBesideTheClasses) {
    const std::string maps = processMaps();
    EXPECT_NE(maps.find(BRICKVALE_JAVA_CLASSPATH "/shared-classes.jsa"), std::string::npos);
    EXPECT_EQ(maps.find("/lib/server/classes.jsa"), std::string::npos);
}

}  // namespace
