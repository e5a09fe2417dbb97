#include <string>
#include <vector>

#include "GameWorld.h"
#include "engine/nodes/Label.h"
#include "platform/PlatformHandler.h"
#include "screens/panels/MessageToast.h"

namespace {

// The game runs with a rewarded advertisement reported ready by the Java side, until it overflows.
class ReviveFlowTest : public GameWorld {
protected:
    void overflowWithAdvertisementReady() {
        helpAlreadySeen();
        launch();
        Java_com_pelorin_shelfkit_PlatformHandler_rewardAdReady(nullptr, nullptr, JNI_TRUE);
        tapPlay();
        harness.advance(0.15f);
        ASSERT_TRUE(dropUntilOverflow());
        ASSERT_EQ(board()->getGameState(), GAME_STATE_WAIT_REVIVE);
        harness.advance(0.5f);
    }

    // Confirms the offer; the game then waits for the advertisement's answer.
    void acceptOffer() {
        ConfirmPanel* offer = openPanel<ConfirmPanel>();
        ASSERT_NE(offer, nullptr);
        tapNode(itemsIn(offer)[0]);
        harness.advance(0.3f);
        ASSERT_EQ(panelCount(), 0);
        ASSERT_EQ(RHAdManager::getInstance()->getRewardTag(), 17);
        ASSERT_EQ(board()->getGameState(), GAME_STATE_WAIT_REVIVE);
    }

    // Landed blocks in the rows the revive clears, 15 to 22.
    static int blocksInTopRows() {
        int count = 0;
        for (const auto& entry : board()->getBlockMap()) {
            const int row = entry.first / GameBoard::COLUMN_COUNT;
            count += row >= 15 && row <= GameBoard::TOP_ROW ? 1 : 0;
        }
        return count;
    }

    static MessageToast* toast() {
        for (engine::Node* child : scene()->getChildren()) {
            if (auto* found = dynamic_cast<MessageToast*>(child)) {
                return found;
            }
        }
        return nullptr;
    }
};

TEST_F(ReviveFlowTest, EarnedRewardClearsTheTopRowsAndPlayGoesOn) {
    overflowWithAdvertisementReady();
    EXPECT_EQ(panelCount(), 1) << "the offer opens once while the board waits";
    ConfirmPanel* offer = openPanel<ConfirmPanel>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getMessageLabel()->getString(),
              RHTextManager::getInstance()->getStringByName("str_relive_msg"));
    EXPECT_TRUE(game()->getIsReviving());
    acceptOffer();
    ASSERT_GT(blocksInTopRows(), 0);

    // A change of readiness while the advertisement runs is no answer.
    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdReady(nullptr, nullptr, JNI_FALSE);
    harness.advance(0.2f);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_WAIT_REVIVE);
    EXPECT_EQ(toast(), nullptr);

    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdHandle(nullptr, nullptr, JNI_TRUE);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_REVIVE);
    EXPECT_EQ(blocksInTopRows(), 0);
    EXPECT_EQ(RHAdManager::getInstance()->getRewardTag(), 0);
    EXPECT_EQ(RHAdManager::getInstance()->getRewardResult(), 0);
    EXPECT_FALSE(game()->getIsReviving());

    // A later notification, with the tag cleared, changes nothing.
    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdReady(nullptr, nullptr, JNI_TRUE);
    harness.advance(1.1f);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    EXPECT_NE(board()->getCurrentGroup(), nullptr);
    EXPECT_EQ(panelCount(), 0);

    // One revive a game: the next overflow goes straight to the end.
    ASSERT_TRUE(dropUntilOverflow());
    EXPECT_EQ(board()->getGameState(), GAME_STATE_OVER_ANIMATION);
}

TEST_F(ReviveFlowTest, FailedRewardShowsTheToastAndEndsTheGame) {
    overflowWithAdvertisementReady();
    acceptOffer();
    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdHandle(nullptr, nullptr, JNI_FALSE);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_OVER_ANIMATION);
    MessageToast* shown = toast();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getLocalZOrder(), 999);
    EXPECT_FLOAT_EQ(shown->getPosition().x, window().width / 2);
    EXPECT_FLOAT_EQ(shown->getPosition().y, window().height / 2);
    EXPECT_FLOAT_EQ(shown->getDuration(), 4);
    bool saysFailed = false;
    for (engine::Node* child : shown->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) {
            saysFailed =
                label->getString() == RHTextManager::getInstance()->getStringByName("str_reward_failed");
        }
    }
    EXPECT_TRUE(saysFailed);
    EXPECT_EQ(RHAdManager::getInstance()->getRewardTag(), 0);

    harness.advance(3.0f);
    EXPECT_NE(openPanel<GameOverPanel>(), nullptr);
    harness.advance(1.1f);
    EXPECT_EQ(toast(), nullptr);
}

TEST_F(ReviveFlowTest, AnAnswerForSomeoneElseChangesNothing) {
    overflowWithAdvertisementReady();
    acceptOffer();
    RHAdManager::getInstance()->setRewardTag(5);
    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdHandle(nullptr, nullptr, JNI_TRUE);
    harness.advance(0.5f);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_WAIT_REVIVE);
    EXPECT_EQ(RHAdManager::getInstance()->getRewardResult(), 1) << "the answer is left to whoever asked";
    EXPECT_TRUE(game()->getIsReviving());
}

TEST_F(ReviveFlowTest, CancellingTheOfferEndsTheGame) {
    overflowWithAdvertisementReady();
    tapNode(itemsIn(openPanel<ConfirmPanel>())[1]);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_OVER_ANIMATION);
    EXPECT_EQ(RHAdManager::getInstance()->getRewardTag(), 0);
    harness.advance(3.0f);
    EXPECT_NE(openPanel<GameOverPanel>(), nullptr);
    EXPECT_EQ(panelCount(), 1);
}

}  // namespace
