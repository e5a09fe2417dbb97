/*
 * Checks the test harness itself: what it sets up, what it records and what it leaves behind. Each
 * test lets a Harness go out of scope in an inner block, then looks at the disk or the object
 * count from outside it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/actions/MoveBy.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/files/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

namespace fs = std::filesystem;
using engine::testing::Harness;
using engine::testing::HarnessOptions;
using namespace engine;

namespace {

TEST(HarnessTest, EachHarnessGetsAFreshDataDirectoryThatGoesAwayWithIt) {
    std::string first;
    {
        Harness harness;
        first = engine::FileUtils::getInstance()->getWritablePath();
        EXPECT_TRUE(fs::is_directory(first));
    }
    // The folder goes with the harness that made it, and the next one must get another name, not
    // the same path again.
    EXPECT_FALSE(fs::exists(first));
    Harness harness;
    EXPECT_NE(engine::FileUtils::getInstance()->getWritablePath(), first);
}

TEST(HarnessTest, OptionsReachTheEngine) {
    // The process id keeps runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("harness-options-" + std::to_string(::getpid()));
    fs::create_directories(dir / "assets");
    std::ofstream(dir / "assets" / "beep.wav") << "not really a sound";
    {
        HarnessOptions options;
        options.dataDir = (dir / "data").string();
        options.language = "zh";
        options.searchPaths = {(dir / "assets").string()};
        options.screenWidth = 1080;
        options.screenHeight = 2160;
        Harness harness(options);
        EXPECT_EQ(engine::Device::getLanguageCode(), "zh");
        // Dividing by "" adds the trailing separator that the writable path carries.
        EXPECT_EQ(fs::path(engine::FileUtils::getInstance()->getWritablePath()),
                  fs::path(options.dataDir) / "");
        // A 2160-pixel screen reads as 1500 high, so the visible size is in the engine's own
        // units.
        EXPECT_FLOAT_EQ(engine::Director::getInstance()->getVisibleSize().height, 1500);

        EXPECT_NE(engine::AudioEngine::play2d("beep.wav"), engine::AudioEngine::INVALID_AUDIO_ID);
        engine::AudioEngine::play2d("beep.wav", true);
        EXPECT_EQ(harness.takeSounds(), (std::vector<std::string>{"beep.wav", "beep.wav"}));
        EXPECT_TRUE(harness.takeSounds().empty());

        // Drops what was logged so far, so the next take holds just the two lines below.
        harness.takeLog();
        engine::log("line %d", 1);
        engine::log("line %s", "two");
        EXPECT_EQ(harness.takeLog(), (std::vector<std::string>{"line 1", "line two"}));
        EXPECT_TRUE(harness.takeLog().empty());
    }
    // A given data directory belongs to the caller and stays.
    EXPECT_TRUE(fs::is_directory(dir / "data"));
    fs::remove_all(dir);
}

TEST(HarnessTest, TearDownLeavesNoEngineObjectAlive) {
    // Compared with a starting count, as objects from elsewhere may already be alive.
    const size_t before = Ref::getLiveCount();
    {
        Harness harness;
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        scene->addChild(Node::create());
        scene->runAction(MoveBy::create(5, Vec2(1, 1)));
        harness.frame();
        EXPECT_GT(Ref::getLiveCount(), before);
    }
    EXPECT_EQ(Ref::getLiveCount(), before);
    // Asks without creating; getInstance() could make a new Director.
    EXPECT_EQ(Director::getInstanceIfExists(), nullptr);
}

}  // namespace
