/*
 * Keeps score, cleared rows, difficulty and fall interval in one shared object. cleanUpRows
 * derives the last two from the row total, and changes made by the game methods, apart from
 * reviveGame, are announced through dataChanged.
 */
#include "rules/LevelData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

LevelData* instance = nullptr;

// A restored record may carry numbers near the int limit; sums stop there instead of overflowing.
int addSaturated(int value, int amount) {
    // Comparing before adding avoids the overflow itself; amount must not be negative.
    return value > INT_MAX - amount ? INT_MAX : value + amount;
}

}  // namespace

LevelData* LevelData::getInstance() {
    if (!instance) {
        instance = new LevelData();
    }
    return instance;
}

void LevelData::releaseInstance() {
    if (instance) {
        // The pointer is already null when release() runs.
        std::exchange(instance, nullptr)->release();
    }
}

LevelData::~LevelData() = default;

void LevelData::addAListener(RHDataChangeListener* listener) {
    listeners.add(listener, CHANGE_CODE);
}

void LevelData::removeAListener(RHDataChangeListener* listener) {
    listeners.remove(listener);
}

void LevelData::dataChanged() {
    listeners.notify(CHANGE_CODE);
}

float LevelData::moveARowTimeForDifficulty(int level) {
    const float interval = static_cast<float>(std::pow(static_cast<double>(0.9652f), level));
    // At level 99, the highest that cleanUpRows sets, the power has fallen to about 0.03.
    return std::max(0.03f, interval);
}

void LevelData::cleanUpRows(int rows) {
    if (rows < 0) {
        return;
    }
    // More than four rows count as four, in the score and in the total alike.
    const int counted = std::min(rows, 4);
    score = addSaturated(score, ROW_CLEAR_SCORES[counted]);
    removeRowCount = addSaturated(removeRowCount, counted);
    // 25 rows give level 3; from 980 on it stays at 99.
    difficulty = removeRowCount > 979 ? 99 : removeRowCount / 10 + 1;
    moveARowTime = moveARowTimeForDifficulty(difficulty);
    dataChanged();
}

void LevelData::addABlockGroup() {
    score = addSaturated(score, 10);
    dataChanged();
}

void LevelData::reviveGame() {
    isRevived = true;
}

void LevelData::resetData() {
    difficulty = 1;
    score = 0;
    removeRowCount = 0;
    moveARowTime = 1.0f;
    isRevived = false;
    dataChanged();
}
