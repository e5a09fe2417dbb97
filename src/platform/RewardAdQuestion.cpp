/*
 * Answers the readiness question from RHAdManager, creating it if needed.
 */
#include "rules/RewardAdQuestion.h"

#include "platform/RHAdManager.h"

bool isRewardAdReady() {
    return RHAdManager::getInstance()->getIsRewardAdReady();
}
