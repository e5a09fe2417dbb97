#include <algorithm>
#include <string>
#include <vector>

#include "../flows/GameWorld.h"
#include "JvmTestSupport.h"
#include "platform/PlatformHandler.h"
#include "screens/panels/ConfirmPanel.h"
#include "screens/panels/GameOverPanel.h"

namespace {

constexpr float kRewardWait = 1.5f;  // ad.reward.waitFrames = 90 of the shipped properties

bool logged(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

// The application with the desktop Java side and its shipped properties, pumped every frame as the
// desktop program does, with the About page the program finds beside itself.
class DesktopReviveFlowTest : public GameWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            startTestJavaVM(BRICKVALE_JAVA_CLASSPATH, {"-Dshelfkit.aboutPage=" BRICKVALE_ABOUT_PAGE}));
        ASSERT_TRUE(startPumpedJavaSide(BRICKVALE_JAVA_CLASSPATH));
    }

    // Overflows the board and accepts the revive offer; false when no offer came.
    bool overflowAndAcceptTheOffer() {
        if (!dropUntilOverflow() || board()->getGameState() != GAME_STATE_WAIT_REVIVE) {
            return false;
        }
        harness.advance(0.1f);
        ConfirmPanel* offer = openPanel<ConfirmPanel>();
        if (offer == nullptr) {
            return false;
        }
        harness.advance(0.3f);
        tapNode(itemsIn(offer)[0]);
        return true;
    }
};

TEST_F(DesktopReviveFlowTest, SplashMenuButtonsAndBothRevivesEndToEnd) {
    helpAlreadySeen();
    launch();
    EXPECT_EQ(menu(), nullptr) << "the splash comes first";
    harness.advance(3.6f);
    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(RHAdManager::getInstance()->getIsRewardAdReady());
    EXPECT_EQ(itemsIn(menu()).size(), 4u) << "Play, then help, about and sound: a desktop has no store";

    // First game: the advertisement pays, the top rows are cleared and play goes on.
    tapPlay();
    harness.advance(0.15f);
    ASSERT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    ASSERT_TRUE(overflowAndAcceptTheOffer());
    EXPECT_EQ(RHAdManager::getInstance()->getRewardTag(), RHAdManager::kReviveRewardTag);
    harness.advance(kRewardWait - 0.2f);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_WAIT_REVIVE) << "answered before the wait";
    harness.advance(0.4f);
    EXPECT_NE(board()->getGameState(), GAME_STATE_WAIT_REVIVE);
    EXPECT_TRUE(LevelData::getInstance()->getIsRevived());
    EXPECT_EQ(RHAdManager::getInstance()->getRewardTag(), 0) << "the answer was taken";
    harness.advance(1.1f);
    ASSERT_EQ(board()->getGameState(), GAME_STATE_PLAYING);

    // The same game cannot be revived twice: the next overflow ends it.
    ASSERT_TRUE(dropUntilOverflow());
    EXPECT_EQ(board()->getGameState(), GAME_STATE_OVER_ANIMATION);
    harness.advance(3.0f);
    ASSERT_NE(openPanel<GameOverPanel>(), nullptr);

    // Second game: the advertisement fails; the toast shows and the game ends.
    harness.back();
    harness.advance(0.3f);
    ASSERT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    harness.takeLog();
    ASSERT_TRUE(overflowAndAcceptTheOffer());
    harness.advance(kRewardWait + 0.2f);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_OVER_ANIMATION);
    EXPECT_TRUE(logged(harness.takeLog(), "Toast msg --->"));
    harness.advance(3.0f);
    EXPECT_NE(openPanel<GameOverPanel>(), nullptr);
    EXPECT_EQ(takeJavaVMOutput(), "");
}

}  // namespace
