/*
 * Snapshots the advertisement state during each notification, numbering calls across all recording
 * listeners.
 */
#include "RecordingListener.h"

#include "platform/RHAdManager.h"

int RecordingListener::calls = 0;

void RecordingListener::dataChangedHandle(int code) {
    RHAdManager* ads = RHAdManager::getInstance();
    seen.push_back({code, ads->getRewardResult(), ads->getRewardTag(), calls++});
}
