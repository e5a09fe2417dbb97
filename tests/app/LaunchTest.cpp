#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../sdl/support/TempDir.h"
#include "app/Launch.h"
#include "engine/files/Device.h"
#include "engine/files/FileUtils.h"

namespace {

namespace fs = std::filesystem;

TEST(LaunchTest, AssetPacksBesideTheProgramComeFirstAndOnlyExistingOnesCount) {
    bvtest::TempDir dir;
    const std::string exeDir = dir.path() + "/bin";
    const std::string besideExe = exeDir + "/assets/pack";
    const std::string built = dir.path() + "/build/assets/pack";
    fs::create_directories(besideExe);
    fs::create_directories(built);
    struct Case {
        std::string exeDir, builtDir;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {exeDir, built, {besideExe, built}},
        {exeDir, dir.path() + "/nowhere", {besideExe}},
        {dir.path() + "/nobin", built, {built}},
        {"", built, {built}},
        {exeDir, exeDir + "/assets/../assets/pack", {besideExe}},  // one directory, listed once
        {dir.path() + "/nobin", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exeDir + " | " + c.builtDir);
        EXPECT_EQ(app::assetSearchPaths(c.exeDir, c.builtDir), c.expected);
    }
}

class ApplyOptionsTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Device::setLanguageCode("");
        engine::FileUtils::destroyInstance();
    }
    bvtest::TempDir dir_;
};

TEST_F(ApplyOptionsTest, DataDirLanguageAndSearchPathsReachTheEngine) {
    app::Options options;
    options.dataDir = dir_.path() + "/save/here";
    options.language = "zh";
    EXPECT_EQ(app::applyOptions(options, {dir_.path()}), "");
    EXPECT_TRUE(fs::is_directory(options.dataDir));
    EXPECT_EQ(engine::FileUtils::getInstance()->getWritablePath(), options.dataDir + "/");
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(),
              std::vector<std::string>{dir_.path() + "/"});
    EXPECT_EQ(engine::Device::getLanguageCode(), "zh");
}

TEST_F(ApplyOptionsTest, UnusableDataDirIsAnError) {
    const std::string file = dir_.path() + "/plain-file";
    std::ofstream(file) << "x";
    app::Options options;
    options.dataDir = file + "/sub";
    const std::string error = app::applyOptions(options, {});
    EXPECT_NE(error.find(options.dataDir), std::string::npos) << error;
}

TEST(LaunchTest, WindowFailureNamesWhatIsMissingAndHowToRun) {
    using engine::sdl::WindowFailure;
    const std::string noDisplay =
        app::windowFailureMessage(WindowFailure::NoDisplay, "x11 failed", "./b/game");
    EXPECT_NE(noDisplay.find("no display"), std::string::npos);
    EXPECT_NE(noDisplay.find("x11 failed"), std::string::npos);
    EXPECT_NE(noDisplay.find("xvfb-run -a ./b/game"), std::string::npos);
    EXPECT_NE(noDisplay.find("./b/game --headless --frames N"), std::string::npos);
    const std::string noGl = app::windowFailureMessage(WindowFailure::NoGl, "no glx", "./b/game");
    EXPECT_NE(noGl.find("OpenGL"), std::string::npos);
    EXPECT_NE(noGl.find("no glx"), std::string::npos);
    EXPECT_NE(noGl.find("./b/game --headless --frames N"), std::string::npos);
}

}  // namespace
