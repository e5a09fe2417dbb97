#include "save/GameData.h"

#include <utility>

namespace {

constexpr int kChangeCode = 1;
// Set to 1 once the store holds this data; the data keys are trusted only then.
constexpr char kPresenceMarker[] = "isHavaSaveFileXml_tq";

GameData* instance = nullptr;

// TEMPORARY: the settings store is not in the tree yet. Until it is, reads give the defaults and
// nothing is persisted.
int storeGetInteger(const char* /*key*/, int fallback) {
    return fallback;
}
bool storeGetBool(const char* /*key*/, bool fallback) {
    return fallback;
}
std::string storeGetString(const char* /*key*/, const std::string& fallback) {
    return fallback;
}
void storeSetInteger(const char* /*key*/, int /*value*/) {}
void storeSetBool(const char* /*key*/, bool /*value*/) {}
void storeSetString(const char* /*key*/, const std::string& /*value*/) {}
void storeFlush() {}

}  // namespace

GameData* GameData::getInstance() {
    if (!instance) {
        instance = new GameData();
        instance->readData();
    }
    return instance;
}

void GameData::releaseInstance() {
    if (instance) {
        instance->release();
        instance = nullptr;
    }
}

void GameData::readData() {
    if (storeGetInteger(kPresenceMarker, 0) != 0) {
        _highScore = storeGetInteger(data_HighScore, 0);
        _isNeedHelp = storeGetBool(data_IsNeedHelp, true);
        _inCompleteGame = storeGetString(data_LastGame, "");
        return;
    }
    storeSetInteger(kPresenceMarker, 1);
    storeFlush();
    saveData();
}

void GameData::saveData() {
    storeSetInteger(data_HighScore, _highScore);
    storeSetBool(data_IsNeedHelp, _isNeedHelp);
    storeSetString(data_LastGame, _inCompleteGame);
    storeFlush();
}

void GameData::recordHighScore(int score) {
    if (score > _highScore) {
        _highScore = score;
        saveData();
    }
}

void GameData::setInCompleteGame(std::string record) {
    _inCompleteGame = std::move(record);
    saveData();
}

void GameData::cleanIncompleteGame() {
    _inCompleteGame.clear();
    saveData();
}

void GameData::addAListener(RHDataChangeListener* listener) {
    _listeners.add(listener, kChangeCode);
}

void GameData::removeAListener(RHDataChangeListener* listener) {
    _listeners.remove(listener);
}

void GameData::dataChanged() {
    _listeners.notify(kChangeCode);
}
