/*
 * Exercises GameData against the settings store: first start, restarts, the best score and the
 * listeners. The tests compare two views, the getters of the instance and the raw keys read by
 * stored(). Reopening the store drops what was only set in memory, so a value still there
 * afterwards was flushed. restart() replaces the instance as well, which makes the getters show
 * what was loaded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "save/GameData.h"
#include "support/GameSingletons.h"
#include "toolkit/support/EngineWorld.h"

namespace {

// A stored 1 under this key marks a store that has been initialised. Without it the other three
// keys are ignored and overwritten.
constexpr char kMarker[] = "isHavaSaveFileXml_tq";

using toolkittest::EngineWorld;

struct Stored {
    int marker;
    int highScore;
    bool needHelp;
    std::string record;
};

// What the settings store holds under the four keys, with defaults that no saved value equals.
Stored stored() {
    auto* store = EngineWorld::store();
    // A missing help flag would read as the default false, which is also a value that can be
    // saved, so its presence is checked on its own.
    EXPECT_TRUE(EngineWorld::hasBool(data_IsNeedHelp));
    return {store->getIntegerForKey(kMarker, -1), store->getIntegerForKey(data_HighScore, -1),
            store->getBoolForKey(data_IsNeedHelp, false), store->getStringForKey(data_LastGame, "<none>")};
}

void expectStored(const Stored& expected) {
    const Stored actual = stored();
    EXPECT_EQ(actual.marker, expected.marker);
    EXPECT_EQ(actual.highScore, expected.highScore);
    EXPECT_EQ(actual.needHelp, expected.needHelp);
    EXPECT_EQ(actual.record, expected.record);
}

class GameDataTest : public ::testing::Test {
protected:
    // Runs before the world member is destroyed, so the singletons go while the store still
    // exists.
    ~GameDataTest() override { releaseGameSingletons(); }

    // A restart of the application: the instance and the in-memory store are gone, the disk stays.
    static GameData* restart() {
        GameData::releaseInstance();
        EngineWorld::reopenStore();
        // Comes last so that the new instance loads from the reopened store.
        return GameData::getInstance();
    }

    EngineWorld world;
};

TEST_F(GameDataTest, FirstStartWritesTheMarkerAndTheInitialValues) {
    auto* data = GameData::getInstance();
    EXPECT_EQ(data->getHighScore(), 0);
    EXPECT_TRUE(data->getIsNeedHelp());
    EXPECT_EQ(data->getInCompleteGame(), "");
    EXPECT_FALSE(data->isExistIncompleteGame());
    EngineWorld::reopenStore();  // flushed, not only set in memory
    expectStored({1, 0, true, ""});
}

TEST_F(GameDataTest, DataKeysWithoutTheMarkerCountAsAFirstStart) {
    auto* store = EngineWorld::store();
    store->setIntegerForKey(data_HighScore, 500);
    store->setBoolForKey(data_IsNeedHelp, false);
    store->setStringForKey(data_LastGame, "10=1=0=0-0-1#");
    store->flush();
    EngineWorld::reopenStore();

    // The instance is first created here, after the reopen, and so meets the keys without the
    // marker: 500 goes back to 0, false to true and the record to empty.
    auto* data = GameData::getInstance();
    EXPECT_EQ(data->getHighScore(), 0);
    EXPECT_TRUE(data->getIsNeedHelp());
    EXPECT_FALSE(data->isExistIncompleteGame());
    EngineWorld::reopenStore();
    expectStored({1, 0, true, ""});
}

TEST_F(GameDataTest, ValuesSurviveARestartOnlyWhenSaved) {
    struct Case {
        const char* what;
        std::function<void(GameData*)> change;
        int highScore;
        bool needHelp;
        std::string record;
    };
    // The rows build on each other, so their order matters: a row starts from what the one before
    // left on disk. "lower score" keeps the 120 of the first row, and "help flag alone" comes back
    // true because setIsNeedHelp() without saveData() is lost in the restart.
    const Case cases[] = {
        {"new best score", [](GameData* d) { d->recordHighScore(120); }, 120, true, ""},
        {"lower score", [](GameData* d) { d->recordHighScore(90); }, 120, true, ""},
        {"record", [](GameData* d) { d->setInCompleteGame("250=1=3=0-0-1#1-0-6#"); }, 120, true,
         "250=1=3=0-0-1#1-0-6#"},
        {"help flag alone", [](GameData* d) { d->setIsNeedHelp(false); }, 120, true, "250=1=3=0-0-1#1-0-6#"},
        {"help flag saved", [](GameData* d) { d->setIsNeedHelp(false), d->saveData(); }, 120, false,
         "250=1=3=0-0-1#1-0-6#"},
        {"record cleaned", [](GameData* d) { d->cleanIncompleteGame(); }, 120, false, ""},
        {"record set again", [](GameData* d) { d->setInCompleteGame("7=0=0=9-22-3#"); }, 120, false,
         "7=0=0=9-22-3#"},
        {"empty record", [](GameData* d) { d->setInCompleteGame(""); }, 120, false, ""},
    };
    auto* data = GameData::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(data);
        // The restart releases the old instance, so the pointer has to be replaced before it is
        // used again.
        data = restart();
        EXPECT_EQ(data->getHighScore(), c.highScore);
        EXPECT_EQ(data->getIsNeedHelp(), c.needHelp);
        EXPECT_EQ(data->getInCompleteGame(), c.record);
        EXPECT_EQ(data->isExistIncompleteGame(), !c.record.empty());
        expectStored({1, c.highScore, c.needHelp, c.record});
    }
}

TEST_F(GameDataTest, RecordHighScoreWritesOnlyABetterScore) {
    auto* data = GameData::getInstance();
    data->recordHighScore(300);
    auto* store = EngineWorld::store();
    struct Case {
        int score;
        int expectedBest;
        bool writes;
    };
    const Case cases[] = {{300, 300, false}, {-5, 300, false}, {299, 300, false}, {301, 301, true}};
    for (const Case& c : cases) {
        // With the key deleted, a write shows up in the store: after -5 the key still reads the
        // default -1, after 301 it holds 301. The best score of 300 to beat comes from the
        // instance, not from the deleted key.
        store->deleteValueForKey(data_HighScore);
        data->recordHighScore(c.score);
        EXPECT_EQ(data->getHighScore(), c.expectedBest) << c.score;
        EXPECT_EQ(store->getIntegerForKey(data_HighScore, -1), c.writes ? c.expectedBest : -1) << c.score;
    }
}

class Recorder : public engine::Ref, public RHDataChangeListener {
public:
    void dataChangedHandle(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

TEST_F(GameDataTest, ListenersHearCodeOneOnRegistrationAndOnDataChanged) {
    auto* data = GameData::getInstance();
    engine::RefPtr<Recorder> listener(new Recorder);
    // The new object starts with one reference and the RefPtr adds its own; this gives up the
    // first. The counts of 2 while registered and 1 after removal rest on it.
    listener->release();
    data->addAListener(listener.get());
    EXPECT_EQ(listener->codes, std::vector<int>{1});
    data->recordHighScore(50);
    data->setInCompleteGame("1=0=0=");
    EXPECT_EQ(listener->codes, std::vector<int>{1});  // no operation notifies by itself
    data->dataChanged();
    EXPECT_EQ(listener->codes, (std::vector<int>{1, 1}));
    EXPECT_EQ(listener->getReferenceCount(), 2u);
    data->removeAListener(listener.get());
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    data->dataChanged();
    EXPECT_EQ(listener->codes.size(), 2u);
}

}  // namespace
