/*
 * Holds the saved values in memory and mirrors them in the settings store. The first getInstance
 * loads them, and recording a score or changing the unfinished game writes them back at once.
 * Listeners are told only when dataChanged is called; saving does not do it.
 */
#include "save/GameData.h"

#include <utility>

#include "engine/files/UserDefault.h"

namespace {

// Set to 1 once the store holds this data; the data keys are trusted only then.
constexpr char kPresenceMarker[] = "isHavaSaveFileXml_tq";

GameData* instance = nullptr;

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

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
    // Without the marker this is a first run: the marker is set, then the current values are
    // written, which on first use are the field defaults.
    if (store()->getIntegerForKey(kPresenceMarker, 0) != 0) {
        _highScore = store()->getIntegerForKey(data_HighScore, 0);
        _isNeedHelp = store()->getBoolForKey(data_IsNeedHelp, true);
        _inCompleteGame = store()->getStringForKey(data_LastGame, "");
        return;
    }
    store()->setIntegerForKey(kPresenceMarker, 1);
    store()->flush();
    saveData();
}

// Writes all three values together, so a help flag changed earlier through setIsNeedHelp is stored
// by any later save too.
void GameData::saveData() {
    store()->setIntegerForKey(data_HighScore, _highScore);
    store()->setBoolForKey(data_IsNeedHelp, _isNeedHelp);
    store()->setStringForKey(data_LastGame, _inCompleteGame);
    store()->flush();
}

void GameData::recordHighScore(int score) {
    // An equal score causes no write.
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
    _listeners.add(listener, CHANGE_CODE);
}

void GameData::removeAListener(RHDataChangeListener* listener) {
    _listeners.remove(listener);
}

void GameData::dataChanged() {
    _listeners.notify(CHANGE_CODE);
}
