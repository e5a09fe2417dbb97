/*
 * Drives the offer to revive an overflowed game for a rewarded advertisement, with the Java side's
 * answers played by direct calls to the native entry points. The shared steps bring the board to
 * GAME_STATE_WAIT_REVIVE and confirm the offer; each test then varies the answer, its timing or
 * what the player does meanwhile. The outcome is read from the board's state, the reward tag and
 * result in RHAdManager, the blocks in the top rows, and the panels and toast in the scene.
 * Advancing the harness clock stands for waiting.
 */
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
    // Returns void because ASSERT macros return from the function they stand in; a failed one
    // leaves this helper and not the test that called it.
    void overflowWithAdvertisementReady() {
        // Must come before the game starts, or HelpPanel would open after Play as it does in a
        // first game.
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
        // The game takes an answer while this tag is in place; the test that changes it to 5 sees
        // the answer ignored.
        ASSERT_EQ(RHAdManager::getInstance()->getRewardTag(), 17);
        ASSERT_EQ(board()->getGameState(), GAME_STATE_WAIT_REVIVE);
    }

    // Landed blocks in the rows the revive clears, 15 to 22.
    static int blocksInTopRows() {
        int count = 0;
        for (const auto& entry : board()->getBlockMap()) {
            // Map keys count cells row by row, so integer division drops the column: if a row had
            // 10 columns, key 157 would be row 15.
            const int row = entry.first / GameBoard::COLUMN_COUNT;
            count += row >= 15 && row <= GameBoard::TOP_ROW ? 1 : 0;
        }
        return count;
    }

    static MessageToast* toast() {
        // The toast is recognised by its type among the scene's direct children; null means that
        // none is showing.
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
    // No frame runs between the answer and these checks, so the whole change has to happen inside
    // the native call.
    EXPECT_EQ(board()->getGameState(), GAME_STATE_REVIVE);
    EXPECT_EQ(blocksInTopRows(), 0);
    EXPECT_EQ(RHAdManager::getInstance()->getRewardTag(), 0);
    EXPECT_EQ(RHAdManager::getInstance()->getRewardResult(), 0);
    EXPECT_FALSE(game()->getIsReviving());

    // A later notification, with the tag cleared, changes nothing.
    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdReady(nullptr, nullptr, JNI_TRUE);
    // Long enough for the revive state to end and a new piece to be in play.
    harness.advance(1.1f);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    EXPECT_NE(board()->getCurrentGroup(), nullptr);
    EXPECT_EQ(panelCount(), 0);

    // One revive a game: the next overflow goes straight to the end.
    ASSERT_TRUE(dropUntilOverflow());
    // The advertisement was reported ready again above, so it is the spent revive, not a missing
    // advertisement, that rules out a second offer.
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

    // The toast lasts 4 seconds: it may still show when the game-over panel is checked at 3.0, and
    // must be gone at 3.0 + 1.1 = 4.1.
    harness.advance(3.0f);
    EXPECT_NE(openPanel<GameOverPanel>(), nullptr);
    harness.advance(1.1f);
    EXPECT_EQ(toast(), nullptr);
}

TEST_F(ReviveFlowTest, AnAnswerForSomeoneElseChangesNothing) {
    overflowWithAdvertisementReady();
    acceptOffer();
    // Another tag replaces the revive's own after the request, so the successful answer below
    // belongs to a different request.
    RHAdManager::getInstance()->setRewardTag(5);
    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdHandle(nullptr, nullptr, JNI_TRUE);
    harness.advance(0.5f);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_WAIT_REVIVE);
    // A taken answer is reset to 0, as the earned reward test checks; here the 1 stays stored and
    // the board goes on waiting.
    EXPECT_EQ(RHAdManager::getInstance()->getRewardResult(), 1) << "the answer is left to whoever asked";
    EXPECT_TRUE(game()->getIsReviving());
}

TEST_F(ReviveFlowTest, AnAnswerThatComesUnderThePausePanelWaitsForTheGameToGoOn) {
    overflowWithAdvertisementReady();
    acceptOffer();
    tapAt(pauseButtonPlace());
    ASSERT_NE(openPanel<PausePanel>(), nullptr);
    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdHandle(nullptr, nullptr, JNI_TRUE);
    // Longer than the 1.1 seconds that see a revive through, so one wrongly started under the
    // panel would show in the state or in the cleared rows.
    harness.advance(1.5f);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PAUSE) << "nothing plays under the panel";
    EXPECT_GT(blocksInTopRows(), 0);
    EXPECT_EQ(panelCount(), 1);

    harness.back();  // continue
    // The reward kept during the pause is applied on continuing, with no second call from the Java
    // side.
    EXPECT_EQ(board()->getGameState(), GAME_STATE_REVIVE);
    EXPECT_EQ(blocksInTopRows(), 0);
    EXPECT_EQ(RHAdManager::getInstance()->getRewardTag(), 0);
    EXPECT_FALSE(game()->getIsReviving());
    harness.advance(1.1f);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
}

TEST_F(ReviveFlowTest, ContinuingBeforeTheAnswerGoesBackToWaitingForIt) {
    overflowWithAdvertisementReady();
    acceptOffer();
    tapAt(pauseButtonPlace());
    harness.advance(0.3f);
    harness.back();  // continue
    harness.advance(0.5f);
    // Continuing restores the state that the pause interrupted, not plain play, so the failed
    // answer below still finds a game waiting for it.
    EXPECT_EQ(board()->getGameState(), GAME_STATE_WAIT_REVIVE);
    EXPECT_EQ(panelCount(), 0);
    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdHandle(nullptr, nullptr, JNI_FALSE);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_OVER_ANIMATION);
    EXPECT_NE(toast(), nullptr);
}

// Leaving a game while its advertisement runs: restart from the pause panel, or home and Play again.
struct Abandon {
    // Used as the test's name suffix, so it must be unique and hold only characters that gtest
    // accepts in a name.
    const char* name;
    // Index into the pause panel's menu items, in the order itemsIn returns them.
    int pauseButton;  // restart 1, home 2
};

// ReviveFlowTest is already a gtest fixture, so only the parameter interface is added, not
// TestWithParam, which would bring in a second Test base.
class AbandonedRewardTest : public ReviveFlowTest, public ::testing::WithParamInterface<Abandon> {};

TEST_P(AbandonedRewardTest, ALateAnswerIsNotTakenByTheNextGame) {
    overflowWithAdvertisementReady();
    acceptOffer();
    tapAt(pauseButtonPlace());
    harness.advance(0.3f);
    tapNode(itemsIn(openPanel<PausePanel>())[GetParam().pauseButton]);
    // Only the home way reaches the menu; a restart from the pause panel is already in its new
    // game and skips this block.
    if (menu() != nullptr) {
        tapPlay();
        ASSERT_NE(openPanel<ConfirmPanel>(), nullptr) << "the paused game is offered";
        harness.advance(0.3f);
        tapNode(itemsIn(openPanel<ConfirmPanel>())[1]);  // a new game instead
        harness.advance(0.3f);
        // Refusing to continue leaves the player on the menu, so Play is needed once more to start
        // the new game.
        tapPlay();
    }
    // A failed answer is the telling one here: if the new game took it, the toast would appear and
    // play would end.
    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdHandle(nullptr, nullptr, JNI_FALSE);
    harness.advance(0.3f);
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(toast(), nullptr);
    EXPECT_FALSE(LevelData::getInstance()->getIsRevived());

    // The next offer waits for its own answer; a change of readiness is none.
    ASSERT_TRUE(dropUntilOverflow());
    // Readiness was reported before the first game and not withdrawn, so this overflow brings an
    // offer that can be accepted.
    harness.advance(0.5f);
    acceptOffer();
    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdReady(nullptr, nullptr, JNI_FALSE);
    harness.advance(0.2f);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_WAIT_REVIVE);
    EXPECT_EQ(toast(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, AbandonedRewardTest,
                         ::testing::Values(Abandon{"RestartFromPause", 1}, Abandon{"HomeAndPlayAgain", 2}),
                         [](const ::testing::TestParamInfo<Abandon>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ReviveFlowTest, CancellingTheOfferEndsTheGame) {
    overflowWithAdvertisementReady();
    // Item 1 refuses. No advertisement is requested, so the tag is 0 and the game ends without
    // waiting for an answer.
    tapNode(itemsIn(openPanel<ConfirmPanel>())[1]);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_OVER_ANIMATION);
    EXPECT_EQ(RHAdManager::getInstance()->getRewardTag(), 0);
    harness.advance(3.0f);
    EXPECT_NE(openPanel<GameOverPanel>(), nullptr);
    // One panel in all shows that the offer has closed and the game-over panel opened only once.
    EXPECT_EQ(panelCount(), 1);
}

// A revived game left through the menu, refused to the continue question: the next one may be revived.
TEST_F(ReviveFlowTest, NewGameAfterARevivedOneIsOfferedTheReviveAgain) {
    overflowWithAdvertisementReady();
    acceptOffer();
    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdHandle(nullptr, nullptr, JNI_TRUE);
    // The mark is set as soon as the reward is taken; the new game below has to clear it to be
    // offered a revive.
    ASSERT_TRUE(LevelData::getInstance()->getIsRevived());
    harness.advance(0.3f);
    tapAt(pauseButtonPlace());
    harness.advance(0.3f);
    tapNode(itemsIn(openPanel<PausePanel>())[2]);  // home
    tapPlay();
    harness.advance(0.3f);
    tapNode(itemsIn(openPanel<ConfirmPanel>())[1]);  // restart
    harness.advance(0.3f);
    tapPlay();
    harness.advance(0.15f);
    EXPECT_FALSE(LevelData::getInstance()->getIsRevived());

    // Reported anew so that the offer depends on the cleared mark alone.
    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdReady(nullptr, nullptr, JNI_TRUE);
    ASSERT_TRUE(dropUntilOverflow());
    // The board waits at once, while the panel is looked for only after a further 0.2 seconds.
    EXPECT_EQ(board()->getGameState(), GAME_STATE_WAIT_REVIVE);
    harness.advance(0.2f);
    EXPECT_NE(openPanel<ConfirmPanel>(), nullptr);
}

}  // namespace
