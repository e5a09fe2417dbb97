#pragma once

// Whether a rewarded advertisement can be shown now: the board offers its one revive only then. The
// advertisement state answers; the rules only ask.
bool isRewardAdReady();
