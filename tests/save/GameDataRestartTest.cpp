/*
 * Checks that saved game data outlives the application, by running three harnesses one after
 * another over one scratch directory. The first run sees the initial values and stores new ones,
 * the second reads them back and clears the unfinished game, and the third finds that game gone
 * and the score kept. The GameData instance is released before its harness ends, so the next run
 * cannot answer from memory.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/testing/Harness.h"
#include "save/GameData.h"
#include "toolkit/support/EngineWorld.h"

namespace {

// Each harness is one run of the application over the same data directory.
TEST(GameDataRestartTest, SavedValuesComeBackInTheNextRunOfTheApplication) {
    toolkittest::ScratchDir data("gamedata");
    engine::testing::HarnessOptions options;
    options.dataDir = data.path();
    {
        engine::testing::Harness run(options);
        auto* gameData = GameData::getInstance();
        EXPECT_EQ(gameData->getHighScore(), 0);
        EXPECT_TRUE(gameData->getIsNeedHelp());
        gameData->recordHighScore(4200);
        gameData->setInCompleteGame("250=1=3=0-0-1#1-0-6#");
        gameData->setIsNeedHelp(false);
        gameData->saveData();
        GameData::releaseInstance();
    }
    {
        engine::testing::Harness run(options);
        auto* gameData = GameData::getInstance();
        EXPECT_EQ(gameData->getHighScore(), 4200);
        EXPECT_FALSE(gameData->getIsNeedHelp());
        EXPECT_EQ(gameData->getInCompleteGame(), "250=1=3=0-0-1#1-0-6#");
        // No saveData() follows, so the third run also shows that cleaning the record stores
        // itself.
        gameData->cleanIncompleteGame();
        GameData::releaseInstance();
    }
    {
        engine::testing::Harness run(options);
        EXPECT_FALSE(GameData::getInstance()->isExistIncompleteGame());
        EXPECT_EQ(GameData::getInstance()->getHighScore(), 4200);
        GameData::releaseInstance();
    }
}

}  // namespace
