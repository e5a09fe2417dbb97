/*
 * Pins down the text form of a saved game in both directions: a header of three integers, each
 * closed by '=', then entries of three integers joined by '-' and closed by '#'. A table of texts
 * goes through GameRecord::parse and is compared field by field; another test formats numbers,
 * joins the pieces and parses them back. Integer reading is checked separately, against std::atoi
 * for numbers that fit an int and against written-out limits for those that do not.
 */
#include "rules/GameRecord.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One text and the record expected from it; entries lists just the ones that survive parsing, in
// text order.
struct ParseCase {
    const char* text;
    bool parsed;
    int score;
    int difficulty;
    int removeRowCount;
    std::vector<GameRecordEntry> entries;
};

class GameRecordParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(GameRecordParseTest, ReadsHeaderAndKeepsOnlyWellFormedEntriesOnTheBoard) {
    const ParseCase& c = GetParam();
    GameRecord record;
    record.entries.push_back({1, 1, 1});  // left over from an earlier parse
    // Refused texts go through the same comparison and expect no entries, so the stale entry must
    // be gone even when parse returns false.
    ASSERT_EQ(GameRecord::parse(c.text, record), c.parsed) << c.text;
    EXPECT_EQ(record.score, c.score);
    EXPECT_EQ(record.difficulty, c.difficulty);
    EXPECT_EQ(record.removeRowCount, c.removeRowCount);
    // Fatal on purpose: the loop below indexes record.entries by the expected count and would read
    // past the end of a shorter result.
    ASSERT_EQ(record.entries.size(), c.entries.size()) << c.text;
    for (size_t i = 0; i < c.entries.size(); ++i) {
        EXPECT_EQ(record.entries[i].x, c.entries[i].x) << c.text << " entry " << i;
        EXPECT_EQ(record.entries[i].y, c.entries[i].y) << c.text << " entry " << i;
        EXPECT_EQ(record.entries[i].colorIndex, c.entries[i].colorIndex) << c.text << " entry " << i;
    }
}

// A header with nothing after it is refused, while one whose entries are all dropped still parses.
// In the sixth text 5-3 has two fields and 5-3-1-2 has four, so 2-2-2 alone is left. 4294967296 is
// 2 to the power of 32, which a reader that wraps around would take for column 0.
INSTANTIATE_TEST_SUITE_P(
    Records, GameRecordParseTest,
    testing::Values(
        ParseCase{"250=1=3=0-0-1#1-0-6#", true, 250, 1, 3, {{0, 0, 1}, {1, 0, 6}}},
        ParseCase{"250=1=3=", false, 0, 0, 0, {}}, ParseCase{"", false, 0, 0, 0, {}},
        ParseCase{"1=2=3=4=5", false, 0, 0, 0, {}},
        ParseCase{"250=1=3=0-0-1##1-0-6", true, 250, 1, 3, {{0, 0, 1}, {1, 0, 6}}},
        ParseCase{"7=2=12=5-3#5-3-1-2#2-2-2#", true, 7, 2, 12, {{2, 2, 2}}},
        ParseCase{"abc=x=7=q-0-1#", true, 0, 0, 7, {{0, 0, 1}}},
        // Outside the columns, far above the board, or no block picture: dropped.
        ParseCase{"1=1=1=10-0-1#9-0-7#0-41-1#0-40-0#0-0-8#4294967296-0-1#3-99999999999-2#",
                  true,
                  1,
                  1,
                  1,
                  {{9, 0, 7}, {0, 40, 0}}},
        // '-' separates fields, so a sign turns an entry into four fields.
        ParseCase{"1=1=1=-1-0-1#0--1-1#0-0--1#", true, 1, 1, 1, {}},
        ParseCase{"99999999999999999999=-99999999999=2147483648=x", true, INT_MAX, INT_MIN, INT_MAX, {}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return "Record" + std::to_string(info.index); });

TEST(GameRecordTest, ReadsLeadingIntegersLikeTheCLibraryAndSaturatesOnOverflow) {
    // Within the int range the result must be the C library's.
    for (const char* text : {"", "abc", "42", " \t\n42", "+7", "-13", "12abc", "- 5", "0x1F", "007", "-0"}) {
        EXPECT_EQ(GameRecord::readInt(text), std::atoi(text)) << '"' << text << '"';
    }
    // std::atoi has no defined result beyond the int range, so the limits are written out here,
    // each next to the first value past it.
    const struct {
        const char* text;
        int expected;
    } overflowing[] = {
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
    };
    for (const auto& c : overflowing) {
        EXPECT_EQ(GameRecord::readInt(c.text), c.expected) << c.text;
    }
}

TEST(GameRecordTest, FormatsWhatItParses) {
    EXPECT_EQ(GameRecord::formatHeader(250, 1, 3), "250=1=3=");
    EXPECT_EQ(GameRecord::formatEntry(1, 0, 6), "1-0-6#");
    EXPECT_EQ(GameRecord::formatHeader(INT_MIN, INT_MAX, 0), "-2147483648=2147483647=0=");

    // The formatted parts join without an extra separator, because the header ends in '=' and each
    // entry in '#'.
    const std::string text = GameRecord::formatHeader(980, 12, 115) + GameRecord::formatEntry(9, 25, 7) +
                             GameRecord::formatEntry(0, 0, 0);
    GameRecord record;
    ASSERT_TRUE(GameRecord::parse(text, record));
    EXPECT_EQ(record.score, 980);
    EXPECT_EQ(record.difficulty, 12);
    EXPECT_EQ(record.removeRowCount, 115);
    ASSERT_EQ(record.entries.size(), 2u);
    EXPECT_EQ(record.entries[0].y, 25);
    EXPECT_EQ(record.entries[1].colorIndex, 0);
}

}  // namespace
