#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "toolkit/RHDataChangeListener.h"

// Settings-store keys of the saved values.
inline constexpr char data_HighScore[] = "engtlpnnknzcuenckpvf";
inline constexpr char data_IsNeedHelp[] = "kojuhsnhtwboeronphthpx";
inline constexpr char data_LastGame[] = "gqfaegfjseskkjxhslruwj";

// The values that survive a restart: best score, the first-game help flag and the record of an
// unfinished game (opaque here). Read from the settings store on first use, written through on change.
// Listeners hear change code 1.
class GameData : public engine::Ref {
public:
    static constexpr int CHANGE_CODE = 1;

    static GameData* getInstance();
    static void releaseInstance();

    virtual void readData();
    virtual void saveData();

    int getHighScore() const { return _highScore; }
    // Stores the score only when it beats the best one.
    void recordHighScore(int score);

    bool getIsNeedHelp() const { return _isNeedHelp; }
    // Not saved: the caller saves.
    void setIsNeedHelp(bool isNeedHelp) { _isNeedHelp = isNeedHelp; }

    std::string getInCompleteGame() const { return _inCompleteGame; }
    void setInCompleteGame(std::string record);
    bool isExistIncompleteGame() const { return !_inCompleteGame.empty(); }
    void cleanIncompleteGame();

    // Change code 1.
    void addAListener(RHDataChangeListener* listener);
    void removeAListener(RHDataChangeListener* listener);
    void dataChanged();

protected:
    GameData() = default;
    ~GameData() override = default;

private:
    int _highScore = 0;
    bool _isNeedHelp = true;
    std::string _inCompleteGame;
    RHDataChangeListenerList _listeners;
};
