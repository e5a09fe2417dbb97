/*
 * Drives RHTools::rhGameInfoHandle, which splits a comma-separated translation table into seven
 * plist files, one for each language column. The first field of a row is looked up among the
 * loaded Chinese texts, and the key found there names the row in every file that has a column for
 * it. The fixture supplies those Chinese texts, collects the log lines about unmatched rows, and
 * reads the results back from the data directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "support/EngineWorld.h"
#include "support/GameSingletons.h"
#include "toolkit/RHTextManager.h"
#include "toolkit/RHTools.h"

namespace {

using Table = std::map<std::string, std::string>;

// Listed in column order: index k pairs with expected[k] below, so a row's first field lands in
// the zh file and its seventh in the it file.
const char* const kOutputs[] = {"gameinfo_zh.plist", "gameinfo_ja.plist", "gameinfo_ko.plist",
                                "gameinfo_de.plist", "gameinfo_fr.plist", "gameinfo_ru.plist",
                                "gameinfo_it.plist"};

class RHGameInfoHandleTest : public ::testing::Test {
protected:
    RHGameInfoHandleTest() : world("zh") {
        world.assets.write("strings/gameinfo_zh.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>str_score</key><string>得分</string>
  <key>str_level</key><string>等级</string>
  <key>pause_title</key><string>暂停#中</string>
</dict></plist>
)");
        // The sink captures this fixture, so the destructor has to remove it before misses is
        // destroyed.
        engine::setLogSink([this](const std::string& line) {
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test.
            if (line.rfind("------>", 0) == 0) {
                misses.push_back(line);
            }
        });
    }
    ~RHGameInfoHandleTest() override {
        engine::setLogSink({});
        releaseGameSingletons();
    }

    Table written(const std::string& name) const {
        Table table;
        for (const auto& [key, value] :
             engine::FileUtils::getInstance()->getValueMapFromFile(world.data.file(name))) {
            table[key] = value.asString();
        }
        return table;
    }

    toolkittest::EngineWorld world;
    std::vector<std::string> misses;
};

TEST_F(RHGameInfoHandleTest, WritesOneFilePerColumnKeyedByTheMatchingText) {
    // The rows cover a CRLF ending, an empty field, an unknown text, a blank line, an empty first
    // field, surplus columns and repeated texts. The tab row matches because the loaded "暂停#中" has
    // its # turned into a tab.
    world.assets.write("translations.csv",
                       "得分,スコア,점수,Punkte,Score,Очки,Punteggio\r\n"
                       "等级,レベル,,Stufe\n"
                       "未知,x\n"
                       "\n"
                       ",a,b\n"
                       "暂停\t中,一時停止,a,b,c,d,e,EXTRA,MORE\n"
                       "得分,スコア2\n"
                       "等级,<b>&\"x\"</b>");
    RHTools::rhGameInfoHandle("translations.csv");

    // A later row overrides only the columns it has: the second 等级 row replaces the ja text but
    // leaves Stufe in the de file. An empty field is stored as an empty string, while a column the
    // row lacks leaves the key out.
    const Table expected[] = {
        {{"str_score", "得分"}, {"str_level", "等级"}, {"pause_title", "暂停\t中"}},
        {{"str_score", "スコア2"}, {"str_level", "<b>&\"x\"</b>"}, {"pause_title", "一時停止"}},
        {{"str_score", "점수"}, {"str_level", ""}, {"pause_title", "a"}},
        {{"str_score", "Punkte"}, {"str_level", "Stufe"}, {"pause_title", "b"}},
        {{"str_score", "Score"}, {"pause_title", "c"}},
        {{"str_score", "Очки"}, {"pause_title", "d"}},
        {{"str_score", "Punteggio"}, {"pause_title", "e"}},
    };
    for (size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(written(kOutputs[k]), expected[k]) << kOutputs[k];
    }
    // The blank line and the row with an empty first field are skipped without a log line.
    EXPECT_EQ(misses, std::vector<std::string>{"------>未知"});
    EXPECT_FALSE(world.assets.exists("gameinfo_zh.plist"));
}

TEST_F(RHGameInfoHandleTest, TablesWithoutMatchesStillWriteAllSevenFilesEmpty) {
    world.assets.write("nothing.csv", "nobody,knows\n");
    RHTools::rhGameInfoHandle("nothing.csv");
    for (const char* name : kOutputs) {
        EXPECT_TRUE(world.data.exists(name)) << name;
        EXPECT_TRUE(written(name).empty()) << name;
    }
    EXPECT_EQ(misses, std::vector<std::string>{"------>nobody"});
}

TEST_F(RHGameInfoHandleTest, MissingTableWritesNothing) {
    for (const char* path : {"absent.csv", ""}) {
        RHTools::rhGameInfoHandle(path);
    }
    for (const char* name : kOutputs) {
        EXPECT_FALSE(world.data.exists(name)) << name;
    }
    EXPECT_TRUE(misses.empty());
}

}  // namespace
