/*
 * Runs the sound engine inside two consecutive harness runs that share one data directory, as if
 * the game had been closed and opened again. The first run plays sounds and switches sound off;
 * the second has to find that switch stored and stay silent until it is turned back on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "support/EngineWorld.h"
#include "toolkit/RHSoundEngine.h"

namespace {

using Sounds = std::vector<std::string>;

TEST(RHSoundEngineHarnessTest, SoundSwitchSurvivesARestartAndGatesWhatIsHeard) {
    toolkittest::ScratchDir assets("sounds"), data("sound-data");
    for (const char* file : {"sounds/bgm_menu.mp3", "sounds/effect_button.wav"}) {
        assets.write(file, "sound");
    }
    engine::testing::HarnessOptions options;
    options.dataDir = data.path();
    options.searchPaths = {assets.path()};
    {
        engine::testing::Harness run(options);
        auto* sound = RHSoundEngine::getInstance();
        sound->playBgm("sounds/bgm_menu.mp3", true);
        sound->playEffect("sounds/effect_button.wav");
        sound->playEffect("sounds/missing.wav");  // refused by the player, nothing recorded
        EXPECT_EQ(run.takeSounds(), (Sounds{"sounds/bgm_menu.mp3", "sounds/effect_button.wav"}));
        sound->setSoundEnable(false);
        // The singleton would outlive this run otherwise, and the second run would get the old
        // object instead of one that reads the stored switch.
        RHSoundEngine::releaseInstance();
    }
    {
        engine::testing::Harness run(options);
        auto* sound = RHSoundEngine::getInstance();
        EXPECT_FALSE(sound->isSoundEnable());
        EXPECT_TRUE(sound->isBGMEnable());
        EXPECT_TRUE(sound->isEffectEnable());
        // Nothing is heard, but the path is remembered for the moment sound returns; the effect is
        // not.
        sound->playBgm("sounds/bgm_menu.mp3", true);
        sound->playEffect("sounds/effect_button.wav");
        EXPECT_TRUE(run.takeSounds().empty());
        sound->setSoundEnable(true);  // the remembered music starts
        EXPECT_EQ(run.takeSounds(), Sounds{"sounds/bgm_menu.mp3"});
        RHSoundEngine::releaseInstance();
    }
}

}  // namespace
