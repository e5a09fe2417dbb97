/*
 * Covers how RHTextManager picks and loads a string file, converts its markup, finds keys by text
 * and derives localized image names. Tests write small plists into the scratch assets before the
 * first getInstance, because creating the manager loads the texts. The fixture releases the
 * singletons after each test, so none inherits another's table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "support/EngineWorld.h"
#include "support/GameSingletons.h"
#include "toolkit/RHTextManager.h"

namespace {

// Values are inserted as raw XML and not escaped, so a caller passes a whole element. This is what
// lets one entry be an integer while str wraps the others.
std::string plist(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, valueXml] : entries) {
        xml += "  <key>" + key + "</key>" + valueXml + "\n";
    }
    return xml + "</dict>\n</plist>\n";
}

std::string str(const std::string& text) {
    return "<string>" + text + "</string>";
}

class RHTextManagerTest : public ::testing::Test {
protected:
    ~RHTextManagerTest() override { releaseGameSingletons(); }

    void writeEnglish() const {
        // In the C++ literals a doubled backslash is a single one in the file, so "mixed" is
        // stored as a\b#c\\d##. a_same and b_same share a text for the key lookup, with the later
        // key written first.
        world.assets.write("strings/gameinfo_en.plist",
                           plist({{"str_score", str("Score")},
                                  {"info_help_0", str("Swipe to move\\Tap to turn")},
                                  {"pause_title", str("Paused#now")},
                                  {"mixed", str("a\\b#c\\\\d##")},
                                  {"b_same", str("Again")},
                                  {"a_same", str("Again")},
                                  {"number", "<integer>12</integer>"}}));
    }
    void writeChinese() const {
        world.assets.write("strings/gameinfo_zh.plist", plist({{"str_score", str("得分")}}));
    }

    toolkittest::EngineWorld world;
};

TEST_F(RHTextManagerTest, FileIsChosenByLanguageWithEnglishAsFallback) {
    struct Case {
        const char* language;
        bool english, chinese;
        const char* score;
    };
    // A language without a file of its own falls back to English, whether it is zh with the file
    // absent or fr. English itself does not fall back to Chinese, and with no file to read the
    // text is empty.
    const Case cases[] = {
        {"en", true, true, "Score"}, {"zh", true, true, "得分"}, {"zh", true, false, "Score"},
        {"fr", true, true, "Score"}, {"en", false, true, ""},    {"zh", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " en:" + std::to_string(c.english) +
                     " zh:" + std::to_string(c.chinese));
        // Files written for the previous case would otherwise still be found.
        std::filesystem::remove_all(world.assets.file("strings"));
        if (c.english) {
            writeEnglish();
        }
        if (c.chinese) {
            writeChinese();
        }
        // Has to come before getInstance, which picks the file; the release below makes the next
        // case pick again.
        engine::Device::setLanguageCode(c.language);
        EXPECT_EQ(RHTextManager::getInstance()->getStringByName("str_score"), c.score);
        RHTextManager::releaseInstance();
    }
}

TEST_F(RHTextManagerTest, MarkupBecomesLineBreaksAndTabs) {
    writeEnglish();
    auto* texts = RHTextManager::getInstance();
    // Each backslash becomes a line break and each # a tab, one for one, so two in a row give two.
    // A number is returned as its text, and an unknown key gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"info_help_0", "Swipe to move\nTap to turn"},
        {"pause_title", "Paused\tnow"},
        {"mixed", "a\nb\tc\n\nd\t\t"},
        {"number", "12"},
        {"str_score", "Score"},
        {"missing_key", ""},
        {"", ""},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(texts->getStringByName(key), expected) << key;
    }
}

TEST_F(RHTextManagerTest, LoadingAgainKeepsTextsAlreadyInTheTable) {
    writeEnglish();
    auto* texts = RHTextManager::getInstance();
    world.assets.write("strings/gameinfo_en.plist",
                       plist({{"str_score", str("Points")}, {"str_level", str("Level")}}));
    // Adds only keys the table lacks: str_level arrives, while str_score keeps "Score" although
    // the file now says "Points".
    texts->loadFFStringData();
    EXPECT_EQ(texts->getStringByName("str_score"), "Score");
    EXPECT_EQ(texts->getStringByName("str_level"), "Level");
}

TEST_F(RHTextManagerTest, KeyOfTextIsTheFirstExactWholeMatch) {
    writeEnglish();
    auto* texts = RHTextManager::getInstance();
    // Two keys hold "Again", and the first in key order wins, not the first in the file. The
    // comparison uses the converted text, so "Paused" with a tab matches and the form with # does
    // not.
    const std::pair<const char*, const char*> cases[] = {
        {"Again", "a_same"},
        {"Score", "str_score"},
        {"Paused\tnow", "pause_title"},
        {"Paused#now", ""},
        {"Scor", ""},
        {"Score ", ""},
        {"", ""},
    };
    for (const auto& [text, key] : cases) {
        EXPECT_EQ(texts->getStringKey(text), key) << text;
    }
}

TEST(RHTextManagerReplaceAll, ReplacesEveryMatchWithoutRescanningInsertedText) {
    struct Case {
        std::string text, from, to, expected;
    };
    // Matching resumes after the inserted text: "aaa" with a to aa gives six letters and ends,
    // although the insertion contains the pattern. Matches do not overlap, so "aaaa" with aa to a
    // gives "aa". An empty pattern changes nothing.
    const Case cases[] = {
        {"aaa", "a", "aa", "aaaaaa"}, {"abcabc", "bc", "", "aa"}, {"abab", "ab", "b", "bb"},
        {"xyz", "q", "r", "xyz"},     {"", "a", "b", ""},         {"abc", "", "z", "abc"},
        {"a\\b", "\\", "\n", "a\nb"}, {"aaaa", "aa", "a", "aa"},  {"abc", "abc", "abcabc", "abcabc"},
    };
    // Copied because replaceAll edits its first argument in place and the table is const.
    for (Case c : cases) {
        RHTextManager::replaceAll(c.text, c.from, c.to);
        EXPECT_EQ(c.text, c.expected) << c.from << " -> " << c.to;
    }
}

TEST_F(RHTextManagerTest, LocalImageNameDependsOnLanguage) {
    struct Case {
        const char* language;
        const char* name;
        const char* expected;
    };
    // Every language here but zh gets _en, fr included. The suffix goes before the extension, also
    // for the longer .jpeg. "res.v2/abcd" has none and gets it four characters from the end,
    // ignoring the dot in the directory, while the three-letter "png" stays as it is.
    const Case cases[] = {
        {"en", "bg.png", "bg_en.png"},
        {"zh", "bg.png", "bg.png"},
        {"en", "imgs/title.jpeg", "imgs/title_en.jpeg"},
        {"en", "res.v2/abcd", "res.v2/_enabcd"},
        {"en", ".png", "_en.png"},
        {"en", "png", "png"},
        {"fr", "a.mp3", "a_en.mp3"},
    };
    for (const Case& c : cases) {
        // The manager is not released between cases, so the name has to follow the language set
        // now and not the one at creation.
        engine::Device::setLanguageCode(c.language);
        EXPECT_EQ(RHTextManager::getInstance()->getLocalImg(c.name), c.expected)
            << c.language << " " << c.name;
    }
}

TEST_F(RHTextManagerTest, PrintAllStringLogsEveryTextInKeyOrder) {
    // Written out of key order to show the sorting. The %d has to come through literally, so a
    // text must not be used as a format string.
    world.assets.write("strings/gameinfo_en.plist",
                       plist({{"b", str("second")}, {"a", str("first %d")}, {"c", str("two\\lines")}}));
    auto* texts = RHTextManager::getInstance();
    std::vector<std::string> lines;
    // Installed after the manager has loaded, so only the printed texts are collected. It refers
    // to the local vector and is therefore removed before the test ends.
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    texts->printAllString();
    engine::setLogSink({});
    EXPECT_EQ(lines, (std::vector<std::string>{"first %d", "second", "two\nlines"}));
}

}  // namespace
