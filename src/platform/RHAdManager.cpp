/*
 * Keeps the latest advertisement state in one lazily made object and tells its listeners when that
 * state changes. Readiness setters notify only on a real change, while a reward outcome notifies
 * even when it repeats the last one. The requester sets a tag, reads result and tag after the
 * notification, then calls rewardRecieved() to clear both.
 */
#include "platform/RHAdManager.h"

#include <utility>

namespace {

RHAdManager* g_instance = nullptr;

}  // namespace

RHAdManager* RHAdManager::getInstance() {
    if (!g_instance) {
        g_instance = new RHAdManager();
    }
    return g_instance;
}

void RHAdManager::releaseInstance() {
    if (g_instance) {
        // The pointer is emptied before release(), so a later getInstance() builds a fresh manager
        // with no listeners.
        std::exchange(g_instance, nullptr)->release();
    }
}

RHAdManager::~RHAdManager() = default;

void RHAdManager::dataChanged() {
    _listeners.notify(CHANGE_CODE);
}

bool RHAdManager::getIsInterstitialAdReady() {
    return _isInterstitialAdReady;
}
bool RHAdManager::getIsRewardAdReady() {
    return _isRewardAdReady;
}
int RHAdManager::getRewardResult() {
    return _rewardResult;
}
int RHAdManager::getRewardTag() {
    return _rewardTag;
}
void RHAdManager::setRewardTag(int tag) {
    _rewardTag = tag;
}

void RHAdManager::setInterstitialAdReady(bool ready) {
    if (ready != _isInterstitialAdReady) {
        _isInterstitialAdReady = ready;
        dataChanged();
    }
}

void RHAdManager::setRewardAdReady(bool ready) {
    if (ready != _isRewardAdReady) {
        _isRewardAdReady = ready;
        dataChanged();
    }
}

void RHAdManager::rewardHandle(bool earned) {
    _rewardResult = earned ? 1 : -1;
    dataChanged();
}

void RHAdManager::rewardRecieved() {
    // 0 means no outcome is waiting, distinct from both 1 and -1.
    _rewardResult = 0;
    _rewardTag = 0;
}

void RHAdManager::addAListener(RHDataChangeListener* listener) {
    _listeners.add(listener, CHANGE_CODE);
}

void RHAdManager::removeAListener(RHDataChangeListener* listener) {
    _listeners.remove(listener);
}
