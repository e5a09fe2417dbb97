/*
 * Checks the numbers behind a running game: score, removed rows, the difficulty and row interval
 * that follow from them, and the notices sent to listeners. All of it lives in one shared
 * LevelData instance, so the fixture releases the game singletons before and after each test. The
 * setters only store a value; cleanUpRows is the call that brings difficulty and interval up to
 * date with the row count.
 */
#include "rules/LevelData.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "engine/base/Ref.h"
#include "support/GameSingletons.h"
#include "toolkit/RHDataChangeListener.h"

namespace {

// Keeps the received codes in order. A test creates it with new, removes it from LevelData and
// then gives up its own reference with release().
class CodeRecorder : public engine::Ref, public RHDataChangeListener {
public:
    void dataChangedHandle(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

class LevelDataTest : public testing::Test {
protected:
    void SetUp() override { releaseGameSingletons(); }
    void TearDown() override { releaseGameSingletons(); }
    LevelData* data() { return LevelData::getInstance(); }
};

TEST_F(LevelDataTest, StartsAndResetsToTheInitialValues) {
    auto check = [](LevelData* d) {
        EXPECT_EQ(d->getDifficulty(), 1);
        EXPECT_EQ(d->getScore(), 0);
        EXPECT_EQ(d->getRemoveRowCount(), 0);
        // The starting interval is not on the difficulty curve: once cleanUpRows has run,
        // difficulty 1 gives 0.9652 instead.
        EXPECT_FLOAT_EQ(d->getMoveARowTime(), 1.0f);
        EXPECT_FALSE(d->getIsRevived());
    };
    check(data());
    data()->cleanUpRows(4);
    data()->addABlockGroup();
    data()->reviveGame();
    data()->reviveGame();
    EXPECT_TRUE(data()->getIsRevived());
    data()->resetData();
    check(data());
}

TEST_F(LevelDataTest, ScoresClearedRowsCappedAtFour) {
    const struct {
        int rows;
        int points;
        // The cap covers the row count as well as the points, so six rows add only 4.
        int counted;
    } cases[] = {{0, 0, 0}, {1, 40, 1}, {2, 100, 2}, {3, 200, 3}, {4, 300, 4}, {6, 300, 4}};
    for (const auto& c : cases) {
        data()->resetData();
        data()->cleanUpRows(c.rows);
        EXPECT_EQ(data()->getScore(), c.points) << c.rows;
        EXPECT_EQ(data()->getRemoveRowCount(), c.counted) << c.rows;
    }
    data()->resetData();
    data()->addABlockGroup();
    data()->cleanUpRows(2);
    // 10 points for the added piece plus 100 for two rows.
    EXPECT_EQ(data()->getScore(), 110);
}

TEST_F(LevelDataTest, DifficultyAndIntervalFollowTheRemovedRows) {
    // Sample intervals: difficulty -> seconds.
    const struct {
        int removedRows;
        int difficulty;
        float interval;
    } cases[] = {{0, 1, 0.9652f},    {9, 1, 0.9652f},    {10, 2, 0.9316f},   {90, 10, 0.7017f},
                 {190, 20, 0.4924f}, {290, 30, 0.3456f}, {490, 50, 0.1702f}, {690, 70, 0.0838f},
                 {890, 90, 0.0413f}, {970, 98, 0.0311f}, {979, 98, 0.0311f}, {980, 99, 0.03f},
                 {5000, 99, 0.03f}};
    for (const auto& c : cases) {
        data()->resetData();
        data()->setRemoveRowCount(c.removedRows);
        // Clearing zero rows adds nothing, but makes LevelData recompute difficulty and interval
        // from the count just set.
        data()->cleanUpRows(0);
        EXPECT_EQ(data()->getDifficulty(), c.difficulty) << c.removedRows;
        EXPECT_NEAR(data()->getMoveARowTime(), c.interval, 5e-5) << c.removedRows;
        // The comparison below wants the exact float, so the power has to be taken in double from
        // 0.9652f, rounded to float once, and then held at 0.03 or more.
        const float exact = static_cast<float>(std::pow(static_cast<double>(0.9652f), c.difficulty));
        EXPECT_EQ(data()->getMoveARowTime(), exact < 0.03f ? 0.03f : exact) << c.removedRows;
    }
}

TEST_F(LevelDataTest, SettersNeitherNotifyNorRecomputeTheInterval) {
    auto* listener = new CodeRecorder();
    data()->addAListener(listener);
    data()->setScore(250);
    data()->setDifficulty(12);
    data()->setRemoveRowCount(115);
    EXPECT_FLOAT_EQ(data()->getMoveARowTime(), 1.0f);
    // The single code comes from registering; the three setters add none.
    EXPECT_EQ(listener->codes, std::vector<int>{4});
    data()->removeAListener(listener);
    listener->release();
}

TEST_F(LevelDataTest, NotifiesListenersWithCodeFourOnEveryChange) {
    auto* first = new CodeRecorder();
    auto* second = new CodeRecorder();
    const unsigned before = first->getReferenceCount();
    data()->addAListener(first);
    EXPECT_EQ(first->codes, std::vector<int>{4});  // at once, before any change
    data()->addAListener(second);
    // A second registration of the same listener counts: it brings another code at once and two
    // per change from here on.
    data()->addAListener(first);
    EXPECT_EQ(first->codes.size(), 2u);

    data()->addABlockGroup();  // +1 each registration
    data()->cleanUpRows(1);    // +1
    data()->cleanUpRows(-1);   // nothing
    data()->reviveGame();      // nothing
    data()->resetData();       // +1
    // Two codes from registering, then three notifying calls reaching two registrations each, make
    // 8. The second listener has one plus three.
    EXPECT_EQ(first->codes.size(), 2u + 3 * 2);
    EXPECT_EQ(second->codes, std::vector<int>(4, 4));

    data()->removeAListener(first);
    data()->addABlockGroup();
    // One removal ends one registration only, so the remaining one brings the ninth code.
    EXPECT_EQ(first->codes.size(), 9u);
    data()->removeAListener(first);
    data()->removeAListener(first);  // not registered any more: nothing
    data()->addABlockGroup();
    EXPECT_EQ(first->codes.size(), 9u);
    // Any references taken by the registrations have been given back.
    EXPECT_EQ(first->getReferenceCount(), before);
    data()->removeAListener(second);
    first->release();
    second->release();
}

TEST_F(LevelDataTest, NegativeClearChangesNothing) {
    data()->setRemoveRowCount(25);
    data()->cleanUpRows(-1);
    EXPECT_EQ(data()->getScore(), 0);
    EXPECT_EQ(data()->getRemoveRowCount(), 25);
    // 25 removed rows would mean difficulty 3, so staying at 1 shows that the negative call did
    // not recompute either.
    EXPECT_EQ(data()->getDifficulty(), 1);
    EXPECT_FLOAT_EQ(data()->getMoveARowTime(), 1.0f);
}

TEST_F(LevelDataTest, SumsStopAtTheIntLimit) {
    data()->setScore(INT_MAX - 5);
    data()->addABlockGroup();
    EXPECT_EQ(data()->getScore(), INT_MAX);
    data()->setRemoveRowCount(INT_MAX - 1);
    // The row count would pass INT_MAX by 3 and the score is already there, so both have to stop
    // at the limit rather than wrap to a negative number, which would also spoil the difficulty.
    data()->cleanUpRows(4);
    EXPECT_EQ(data()->getScore(), INT_MAX);
    EXPECT_EQ(data()->getRemoveRowCount(), INT_MAX);
    EXPECT_EQ(data()->getDifficulty(), 99);
}

}  // namespace
