/*
 * Pins down how RHAdManager stores advertisement state and tells its listeners. Readiness flags
 * notify on change, reward answers notify each time, and taking a reward is silent. As the code
 * passed is 3 throughout, a listener must read the manager to learn what happened. The
 * RecordingListener does so at the moment of the call, which lets the tests check the state a
 * listener saw and not just the final one.
 */
#include "platform/RHAdManager.h"

#include <gtest/gtest.h>

#include "RecordingListener.h"
#include "support/GameSingletons.h"

namespace {

class RHAdManagerTest : public ::testing::Test {
protected:
    void SetUp() override { listener = RecordingListener::make(); }
    void TearDown() override {
        // Singletons go first, while the fixture's own reference still keeps the listener alive.
        releaseGameSingletons();
        listener->release();
    }

    // Fetched anew for each use, so tests that release the instance go on with its successor and
    // not with a dead pointer.
    RHAdManager* ads() { return RHAdManager::getInstance(); }
    // Registers and forgets the call that registration makes.
    void listen() {
        ads()->addAListener(listener);
        // Registration itself calls the listener once; dropping that record lets tests count from
        // zero.
        listener->seen.clear();
    }

    RecordingListener* listener = nullptr;
};

TEST_F(RHAdManagerTest, StartsIdleAndRegistrationAnswersAtOnceWithCodeThree) {
    EXPECT_FALSE(ads()->getIsInterstitialAdReady());
    EXPECT_FALSE(ads()->getIsRewardAdReady());
    EXPECT_EQ(ads()->getRewardResult(), 0);
    EXPECT_EQ(ads()->getRewardTag(), 0);

    ads()->addAListener(listener);
    ASSERT_EQ(listener->seen.size(), 1u);
    EXPECT_EQ(listener->seen[0].code, 3);
}

// Each row sets a flag in turn; a report of the value already held stays silent.
TEST_F(RHAdManagerTest, ReadyFlagsNotifyOnlyWhenTheyChange) {
    struct Step {
        bool interstitial;  // which flag is set
        bool value;
        bool notifies;
    };
    // The two flags are independent: after the reward flag is on, the fourth row still notifies
    // because the interstitial flag was off. Four of the eight rows change something, so the
    // expected count ends at 4.
    const Step steps[] = {
        {false, false, false}, {false, true, true},  {false, true, false}, {true, true, true},
        {true, true, false},   {false, false, true}, {true, false, true},  {true, false, false},
    };
    listen();
    size_t expected = 0;
    for (const Step& step : steps) {
        if (step.interstitial) {
            ads()->setInterstitialAdReady(step.value);
            EXPECT_EQ(ads()->getIsInterstitialAdReady(), step.value);
        } else {
            ads()->setRewardAdReady(step.value);
            EXPECT_EQ(ads()->getIsRewardAdReady(), step.value);
        }
        expected += step.notifies ? 1 : 0;
        EXPECT_EQ(listener->seen.size(), expected);
    }
    for (const auto& seen : listener->seen) {
        EXPECT_EQ(seen.code, 3);
    }
}

TEST_F(RHAdManagerTest, EveryRewardAnswerNotifiesAndKeepsTheTag) {
    listen();
    ads()->setRewardTag(RHAdManager::kReviveRewardTag);
    // The same refusal twice must give two calls, unlike a readiness flag: each answer belongs to
    // an advertisement that was shown.
    ads()->rewardHandle(false);
    ads()->rewardHandle(false);
    ads()->rewardHandle(true);
    ASSERT_EQ(listener->seen.size(), 3u);
    const int results[] = {-1, -1, 1};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(listener->seen[i].code, 3);
        EXPECT_EQ(listener->seen[i].rewardResult, results[i]);
        // The value of kReviveRewardTag; answering leaves it in place so that the listener can
        // tell whose reward it is.
        EXPECT_EQ(listener->seen[i].rewardTag, 17);
    }
}

TEST_F(RHAdManagerTest, ReceivingTheRewardClearsResultAndTagSilently) {
    listen();
    ads()->setRewardTag(17);
    ads()->rewardHandle(true);
    listener->seen.clear();

    // Listeners call this from inside their own notification, so another notification from here
    // would call them again in the middle of it.
    ads()->rewardRecieved();
    EXPECT_EQ(ads()->getRewardResult(), 0);
    EXPECT_EQ(ads()->getRewardTag(), 0);
    EXPECT_TRUE(listener->seen.empty());
}

TEST_F(RHAdManagerTest, AnAnswerWithoutARequestLeavesTheTagAtZeroUntilCleared) {
    ads()->rewardHandle(true);
    EXPECT_EQ(ads()->getRewardTag(), 0);
    EXPECT_EQ(ads()->getRewardResult(), 1);
    // A readiness change must leave the unclaimed answer alone.
    ads()->setRewardAdReady(true);
    EXPECT_EQ(ads()->getRewardResult(), 1);
}

TEST_F(RHAdManagerTest, ALateListenerCanStillTakeAPendingAnswer) {
    ads()->setRewardTag(17);
    ads()->rewardHandle(true);
    ads()->addAListener(listener);
    // This single record is the call made by registration, which shows the listener the answer
    // that came before it was listed.
    ASSERT_EQ(listener->seen.size(), 1u);
    EXPECT_EQ(listener->seen[0].rewardResult, 1);
    EXPECT_EQ(listener->seen[0].rewardTag, 17);
}

TEST_F(RHAdManagerTest, ListenersAreToldInOrderAndHoldAShareWhileListed) {
    RecordingListener* second = RecordingListener::make();
    const unsigned before = listener->getReferenceCount();

    ads()->addAListener(listener);
    ads()->addAListener(second);
    // Listing the same listener again adds a second entry with its own share, hence the count of
    // before + 2 and two calls per change.
    ads()->addAListener(listener);
    EXPECT_EQ(listener->getReferenceCount(), before + 2);
    listener->seen.clear();
    second->seen.clear();

    ads()->rewardHandle(false);
    ASSERT_EQ(listener->seen.size(), 2u);
    ASSERT_EQ(second->seen.size(), 1u);
    // The shared call counter shows the order of listing across both listeners: first, second,
    // first again.
    EXPECT_LT(listener->seen[0].order, second->seen[0].order);
    EXPECT_LT(second->seen[0].order, listener->seen[1].order);

    // The first entry goes; the second listener now comes before the remaining one.
    ads()->removeAListener(listener);
    // The list is now second, then listener, so their totals grow to 2 and 3 records.
    ads()->rewardHandle(false);
    ASSERT_EQ(listener->seen.size(), 3u);
    ASSERT_EQ(second->seen.size(), 2u);
    EXPECT_LT(second->seen[1].order, listener->seen[2].order);
    EXPECT_EQ(listener->getReferenceCount(), before + 1);

    ads()->removeAListener(listener);
    ads()->removeAListener(listener);  // no longer listed: nothing happens
    ads()->rewardHandle(true);
    // Still 3, as it is off the list, while the second listener has caught up to 3.
    EXPECT_EQ(listener->seen.size(), 3u);
    EXPECT_EQ(second->seen.size(), 3u);
    EXPECT_EQ(listener->getReferenceCount(), before);

    const unsigned secondBefore = second->getReferenceCount();
    RHAdManager::releaseInstance();
    // Releasing the manager gives back the share of a listener that is still listed; the test's
    // own reference goes on the next line.
    EXPECT_EQ(second->getReferenceCount(), secondBefore - 1);
    second->release();
}

TEST_F(RHAdManagerTest, ReleasingTheInstanceStartsAFreshOne) {
    ads()->setRewardAdReady(true);
    ads()->setRewardTag(17);
    ads()->rewardHandle(true);
    RHAdManager::releaseInstance();
    // The next use builds a new manager, and the flag, result and tag set above must not carry
    // over.
    EXPECT_FALSE(ads()->getIsRewardAdReady());
    EXPECT_EQ(ads()->getRewardResult(), 0);
    EXPECT_EQ(ads()->getRewardTag(), 0);
}

}  // namespace
