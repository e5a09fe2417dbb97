#pragma once

#include "engine/base/Ref.h"
#include "toolkit/RHDataChangeListener.h"

// What the Java side last reported about advertisements, and the outcome of the last rewarded one with
// the tag of who asked for it. Listeners hear change code 3.
class RHAdManager : public engine::Ref {
public:
    static constexpr int CHANGE_CODE = 3;
    // The tag the game screen's revive sets before it asks for a rewarded advertisement.
    static constexpr int kReviveRewardTag = 17;

    static RHAdManager* getInstance();
    static void releaseInstance();

    virtual void dataChanged();
    virtual bool getIsInterstitialAdReady();
    virtual bool getIsRewardAdReady();
    virtual int getRewardResult();
    virtual int getRewardTag();
    virtual void setRewardTag(int tag);

    void setInterstitialAdReady(bool ready);
    void setRewardAdReady(bool ready);
    // Result 1 when earned, -1 otherwise; notifies every time.
    void rewardHandle(bool earned);
    // The requester has taken the answer: result and tag back to 0, nobody notified.
    void rewardRecieved();

    void addAListener(RHDataChangeListener* listener);
    void removeAListener(RHDataChangeListener* listener);

protected:
    RHAdManager() = default;
    ~RHAdManager() override;

private:
    bool _isInterstitialAdReady = false;
    bool _isRewardAdReady = false;
    int _rewardResult = 0;
    int _rewardTag = 0;
    RHDataChangeListenerList _listeners;
};
