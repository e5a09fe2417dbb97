#pragma once

#include "engine/base/Ref.h"
#include "toolkit/RHDataChangeListener.h"

// Points for rows cleared at once, indexed by that number capped at 4.
inline constexpr int ROW_CLEAR_SCORES[5] = {0, 40, 100, 200, 300};

// The numbers of the game in progress. Every notification carries the level-data change code.
class LevelData : public engine::Ref {
public:
    static constexpr int CHANGE_CODE = 4;

    static LevelData* getInstance();
    static void releaseInstance();

    ~LevelData() override;

    virtual int getDifficulty() const { return difficulty; }
    virtual void setDifficulty(int value) { difficulty = value; }
    virtual int getScore() const { return score; }
    virtual void setScore(int value) { score = value; }
    virtual int getRemoveRowCount() const { return removeRowCount; }
    virtual void setRemoveRowCount(int value) { removeRowCount = value; }
    virtual float getMoveARowTime() const { return moveARowTime; }
    virtual bool getIsRevived() const { return isRevived; }

    void addAListener(RHDataChangeListener* listener);
    void removeAListener(RHDataChangeListener* listener);
    void dataChanged();

    void cleanUpRows(int rows);
    void addABlockGroup();
    void reviveGame();
    void resetData();

    // The fall interval of a difficulty: pow(0.9652, difficulty) narrowed to float, at least 0.03 s.
    static float moveARowTimeForDifficulty(int difficulty);

protected:
    LevelData() = default;

    int difficulty = 1;
    int score = 0;
    int removeRowCount = 0;
    float moveARowTime = 1.0f;
    bool isRevived = false;
    RHDataChangeListenerList listeners;
};
