#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../sdl/support/TempDir.h"
#include "app/Launch.h"
#include "engine/files/Device.h"
#include "engine/files/FileUtils.h"

namespace {

namespace fs = std::filesystem;

// Writes the files that make a directory an asset pack.
void makePack(const std::string& dir) {
    for (const char* file :
         {"fonts/roundhand.ttf", "strings/gameinfo_en.plist", "strings/gameinfo_zh.plist"}) {
        fs::create_directories(fs::path(dir + "/" + file).parent_path());
        // The temporary stream closes at the end of the statement, so the file is on disk before
        // the next one. Its content is a mere "x": a pack is recognised by its files being there.
        std::ofstream(dir + "/" + file) << "x";
    }
}

TEST(LaunchTest, PackCandidatesAreTheInstallTreeThenBesideTheProgram) {
    EXPECT_EQ(app::assetPackCandidates("/opt/game/bin"),
              (std::vector<std::string>{"/opt/game/share/brickvale", "/opt/game/bin/assets/pack"}));
    // The trailing slash has to go before the parent is taken, or the share directory would be
    // sought inside build instead of beside it.
    EXPECT_EQ(app::assetPackCandidates("/home/me/build/"),
              (std::vector<std::string>{"/home/me/share/brickvale", "/home/me/build/assets/pack"}));
    // With the program's directory unknown there is nothing to derive a path from.
    EXPECT_TRUE(app::assetPackCandidates("").empty());
}

TEST(LaunchTest, TheFirstWholePackIsTakenAndAMissingOneNamesWhereItLooked) {
    bvtest::TempDir dir;
    const std::string installed = dir.path() + "/share/brickvale";
    const std::string beside = dir.path() + "/bin/assets/pack";
    const std::string broken = dir.path() + "/broken";
    const std::string nowhere = dir.path() + "/nowhere";
    makePack(installed);
    makePack(beside);
    makePack(broken);
    // The directory still exists but is one file short, which sets it apart from nowhere, a path
    // never created.
    fs::remove(broken + "/strings/gameinfo_zh.plist");

    EXPECT_EQ(app::findAssetPack({installed, beside}).pack, installed);
    EXPECT_EQ(app::findAssetPack({nowhere, beside}).pack, beside);
    // An incomplete pack is passed over like a missing one, although it comes first in the list.
    EXPECT_EQ(app::findAssetPack({broken, beside}).pack, beside);

    const app::AssetPackSearch none = app::findAssetPack({nowhere, broken});
    EXPECT_EQ(none.pack, "");
    // The message lists the places in search order, then says what is lacking in the one that
    // exists; nowhere gets no such remark.
    EXPECT_EQ(none.error, "no asset pack found (looked in " + nowhere + ", " + broken + "); " + broken +
                              " lacks strings/gameinfo_zh.plist");
    EXPECT_EQ(none.error.find('\n'), std::string::npos);
    EXPECT_EQ(app::findAssetPack({}).error, "no asset pack found (looked in no place)");
}

// The About page is looked for where the asset pack is: the install tree first, then the build tree.
TEST(LaunchTest, TheAboutPageIsTakenFromTheInstallTreeElseFromBesideTheProgram) {
    bvtest::TempDir dir;
    const std::string installed = dir.path() + "/share/doc/brickvale/about.html";
    const std::string beside = dir.path() + "/bin/packaging/about.html";
    const std::string program = dir.path() + "/bin";
    EXPECT_EQ(app::findAboutPage(program), "");
    for (const std::string& page : {beside, installed}) {
        fs::create_directories(fs::path(page).parent_path());
        std::ofstream(page) << "<html></html>";
    }
    EXPECT_EQ(app::findAboutPage(program), installed);
    EXPECT_EQ(app::findAboutPage(program + "/"), installed);
    fs::remove(installed);
    EXPECT_EQ(app::findAboutPage(program), beside);
    // A folder of that name is no page.
    fs::remove(beside);
    fs::create_directories(beside);
    EXPECT_EQ(app::findAboutPage(program), "");
    EXPECT_EQ(app::findAboutPage(""), "");
}

class ApplyOptionsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The language code and the FileUtils instance are global, so values left by one test
        // would show up in the next.
        engine::Device::setLanguageCode("");
        engine::FileUtils::destroyInstance();
    }
    bvtest::TempDir dir_;
};

TEST_F(ApplyOptionsTest, DataDirLanguageAndSearchPathsReachTheEngine) {
    app::Options options;
    // Neither save nor here exists yet, so both levels have to be created.
    options.dataDir = dir_.path() + "/save/here";
    options.language = "zh";
    EXPECT_EQ(app::applyOptions(options, {dir_.path()}), "");
    EXPECT_TRUE(fs::is_directory(options.dataDir));
    // The engine's paths end in a slash, as file names are appended to them directly; the option
    // was given without one.
    EXPECT_EQ(engine::FileUtils::getInstance()->getWritablePath(), options.dataDir + "/");
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(),
              std::vector<std::string>{dir_.path() + "/"});
    EXPECT_EQ(engine::Device::getLanguageCode(), "zh");
}

TEST_F(ApplyOptionsTest, UnusableDataDirIsAnError) {
    const std::string file = dir_.path() + "/plain-file";
    std::ofstream(file) << "x";
    app::Options options;
    // No directory can be made below a plain file, so this fails whatever rights the user has.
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
