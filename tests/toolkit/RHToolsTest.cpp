/*
 * Pins down the static helpers of RHTools with tables of inputs and expected results: number and
 * time formatting, level labels, day count, angles, digit counts and splitting. The helpers are
 * called directly, without an engine world or fixture, so the tests do not depend on each other.
 * Most rows sit at a boundary where the form of the result changes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "toolkit/RHTools.h"

namespace {

using Pieces = std::vector<std::string>;

TEST(RHToolsTest, IntAndLongToStrPadTheWholeText) {
    struct Case {
        int64_t value;
        int width;
        const char* expected;
    };
    // The width is a minimum, so 1234 at width 3 is not cut, and zero or less means no padding.
    // Zeros go in front of the finished text, sign included, which turns -5 at width 3 into "0-5".
    const Case cases[] = {
        {7, 3, "007"},
        {1234, 3, "1234"},
        {5, -1, "5"},
        {5, 0, "5"},
        {0, 1, "0"},
        {0, 4, "0000"},
        {-5, 3, "0-5"},
        {-42, -1, "-42"},
        {INT_MAX, -1, "2147483647"},
        {INT_MIN, -1, "-2147483648"},
    };
    for (const Case& c : cases) {
        // Every value in the table fits an int, so the cast loses nothing and one row serves both
        // functions.
        EXPECT_EQ(RHTools::rhIntToStr(static_cast<int>(c.value), c.width), c.expected)
            << c.value << " width " << c.width;
        EXPECT_EQ(RHTools::rhLongToStr(c.value, c.width), c.expected) << c.value << " width " << c.width;
    }
    EXPECT_EQ(RHTools::rhLongToStr(INT64_C(9000000000), 12), "009000000000");
    // This value has no positive counterpart in int64_t, so it cannot be formatted by negating it
    // first.
    EXPECT_EQ(RHTools::rhLongToStr(INT64_MIN, -1), "-9223372036854775808");
}

TEST(RHToolsTest, LevelToNumStr) {
    // The label is 2 to the power of the level, written in full up to 8192. From 14 on each ten
    // levels take the next unit: 14 is 16384, or 16K, and 20 is 1M. Negative levels count as 0.
    // From 110 the unit is dropped and the last digit of the level is the exponent, so 117 and
    // INT_MAX, both ending in 7, give 128.
    const std::pair<int, const char*> cases[] = {
        {-3, "1"},    {0, "1"},    {1, "2"},      {10, "1024"}, {13, "8192"}, {14, "16K"},      {19, "512K"},
        {20, "1M"},   {35, "32G"}, {40, "1T"},    {58, "256P"}, {61, "2E"},   {77, "128Z"},     {83, "8Y"},
        {99, "512B"}, {100, "1N"}, {109, "512N"}, {110, "1"},   {117, "128"}, {INT_MAX, "128"},
    };
    for (const auto& [level, expected] : cases) {
        EXPECT_EQ(RHTools::rhLevelToNumStr(level), expected) << "level " << level;
    }
}

TEST(RHToolsTest, FloatToStr) {
    struct Case {
        float value;
        int decimals;
        const char* expected;
    };
    // 2.5 and -1.25 are exact in binary and lie halfway, so they round to the even digit: "2" and
    // "-1.2". A negative number of decimals acts as 0, which makes 7.75 come out as "8".
    const Case cases[] = {
        {3.14159f, 2, "3.14"}, {2.5f, 0, "2"},   {-1.25f, 1, "-1.2"},
        {1.0f, 3, "1.000"},    {7.75f, -2, "8"}, {0.0f, 1, "0.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RHTools::rhFloatToStr(c.value, c.decimals), c.expected) << c.value << " / " << c.decimals;
    }
    // The fixed print buffer cuts long texts to 63 characters.
    const std::string longText = RHTools::rhFloatToStr(1.0f, 100);
    EXPECT_EQ(longText.size(), 63u);
    EXPECT_EQ(longText.substr(0, 4), "1.00");
    // The full text would have 39 digits, a point and 30 decimals, 70 characters in all, so it is
    // cut as well.
    EXPECT_EQ(RHTools::rhFloatToStr(3.0e38f, 30).size(), 63u);
}

TEST(RHToolsTest, TimeToStr) {
    // Hours appear from 3600 seconds on and are never folded into days: 90000 seconds is 25 hours.
    // Two digits are a minimum, so 100 hours takes three.
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"},       {9, "00:09"},       {309, "05:09"},      {3599, "59:59"},
        {3600, "01:00:00"}, {3661, "01:01:01"}, {90000, "25:00:00"}, {360000, "100:00:00"},
    };
    for (const auto& [seconds, expected] : cases) {
        EXPECT_EQ(RHTools::rhTimeToStr(seconds), expected) << seconds;
    }
}

TEST(RHToolsTest, DaysFrom1970FollowsTheWallClock) {
    using namespace std::chrono;
    // The clock is read on both sides of the call, so the test also holds when the day changes in
    // between.
    const auto before = duration_cast<seconds>(system_clock::now().time_since_epoch()).count() / 86400;
    const int days = RHTools::rhDaysFrom1970();
    const auto after = duration_cast<seconds>(system_clock::now().time_since_epoch()).count() / 86400;
    EXPECT_GE(days, before);
    EXPECT_LE(days, after);
    EXPECT_GT(days, 19000);  // some day after mid-2022
}

TEST(RHToolsTest, Angles) {
    const std::pair<float, float> radians[] = {
        {0, 0}, {180, 3.1415927f}, {90, 1.5707964f}, {-45, -0.7853982f}};
    for (const auto& [degrees, expected] : radians) {
        EXPECT_FLOAT_EQ(RHTools::rhAngleToRadian(degrees), expected) << degrees;
    }
    struct Case {
        engine::Vec2 from, to;
        float expected;
    };
    // Angles are in degrees from the positive y axis, growing towards positive x. From (2,2) to
    // (1,1) the direction is (-1,-1), hence -135. Straight down must give 180 even with a negative
    // zero in x, which atan2 would turn into -180. Equal points give 0.
    const Case rotations[] = {
        {{0, 0}, {0, 1}, 0},    {{0, 0}, {1, 0}, 90},       {{0, 0}, {-1, 0}, -90},
        {{0, 0}, {0, -1}, 180}, {{0, 0}, {-0.0f, -1}, 180}, {{0, 0}, {1, 1}, 45},
        {{2, 2}, {1, 1}, -135}, {{10, 5}, {10, 9}, 0},      {{3, 3}, {3, 3}, 0},
    };
    for (const Case& c : rotations) {
        EXPECT_NEAR(RHTools::rhRotateAngle(c.from, c.to), c.expected, 1e-4)
            << "(" << c.from.x << "," << c.from.y << ") -> (" << c.to.x << "," << c.to.y << ")";
    }
}

TEST(RHToolsTest, DigitCount) {
    // Zero and negative values count as having no digits. The last two rows are the largest int
    // and the smallest ten-digit number.
    const std::pair<int, int> cases[] = {{0, 0},  {-1, 0}, {INT_MIN, 0}, {1, 1},        {9, 1},
                                         {10, 2}, {99, 2}, {100, 3},     {INT_MAX, 10}, {1000000000, 10}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(RHTools::rhDigitCount(value), expected) << value;
    }
}

TEST(RHToolsTest, Split) {
    // Strings and not char pointers, because one row holds zero bytes that would end a C string
    // early.
    struct Case {
        std::string text, separator;
        Pieces expected;
    };
    // Empty pieces are kept at the start and in the middle, but nothing is added after a final
    // separator: "==" gives two empty pieces, not three. Matching runs from the left, so "a---b"
    // at "--" leaves "-b". An empty separator returns the text whole, and an empty text gives no
    // pieces.
    const Case cases[] = {
        {"", "=", {}},
        {"abc", "=", {"abc"}},
        {"=a", "=", {"", "a"}},
        {"a==b", "=", {"a", "", "b"}},
        {"a=b=", "=", {"a", "b"}},
        {"=", "=", {""}},
        {"==", "=", {"", ""}},
        {"250=1=3=0-0-1#1-0-6#", "=", {"250", "1", "3", "0-0-1#1-0-6#"}},
        {"0-0-1##1-0-6", "#", {"0-0-1", "", "1-0-6"}},
        {"a--b--", "--", {"a", "b"}},
        {"a---b", "--", {"a", "-b"}},
        {"ab", "abc", {"ab"}},
        {"abc", "abc", {""}},
        {"abc", "", {"abc"}},
        {"", "", {}},
        {std::string("a\0b", 3), std::string("\0", 1), {"a", "b"}},
        {"line1\nline2\n", "\n", {"line1", "line2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RHTools::rhSplit(c.text, c.separator), c.expected)
            << "'" << c.text << "' at '" << c.separator << "'";
    }
}

}  // namespace
