/*
 * Checks the UTF-8 helpers on literal byte sequences. One test repairs malformed text and compares
 * the result with the expected bytes. The other walks a mixed text forward and backward by
 * character, then encodes the code points again to get the same bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/Utf8.h"

namespace {

namespace utf8 = engine::utf8;

// U+FFFD, the replacement character, as its three UTF-8 bytes.
const std::string kFFFD = "\xEF\xBF\xBD";

TEST(Utf8Test, ValidTextIsKeptAndEachMalformedSequenceBecomesOneReplacement) {
    struct Case {
        std::string in;
        std::string out;
        const char* why;
    };
    // Some literals are split in two because a hex escape swallows the hex digits after it: "\xFF"
    // joined to "a" would be one escape.
    const std::vector<Case> cases = {
        {"Score 12", "Score 12", "ASCII"},
        {"\xE6\x9C\x80\xE9\xAB\x98", "\xE6\x9C\x80\xE9\xAB\x98", "two ideographs"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "four bytes, beyond the BMP"},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", "U+10FFFF, the last code point"},
        {std::string("a\0b", 3), std::string("a\0b", 3), "NUL is a character"},
        {"", "", "empty"},
        {"\x80", kFFFD, "a stray continuation byte"},
        {"a\x80\x80z", "a" + kFFFD + kFFFD + "z", "each stray byte"},
        {"\xFF"
         "a",
         kFFFD + "a", "a byte UTF-8 never uses"},
        {"\xC0\x80", kFFFD, "overlong NUL (the JVM's modified UTF-8)"},
        {"\xE0\x80\xAF", kFFFD, "overlong slash"},
        {"\xED\xA0\xBD\xED\xB8\x80", kFFFD + kFFFD, "a surrogate pair written as two characters"},
        {"\xF4\x90\x80\x80", kFFFD, "past U+10FFFF"},
        {"\xE4\xB8"
         "A",
         kFFFD + "A", "cut short before another character"},
        {"\xF0\x9F\x98", kFFFD, "cut short by the end"},
        {"ok\xE4", "ok" + kFFFD, "a lead byte alone at the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(utf8::valid(c.in), c.out);
        // Text is valid exactly when repairing leaves it unchanged, and repaired text must itself
        // be valid.
        EXPECT_EQ(utf8::isValid(c.in), c.in == c.out);
        EXPECT_TRUE(utf8::isValid(utf8::valid(c.in)));
    }
}

TEST(Utf8Test, SteppingForwardAndBackVisitsEachCharacterOnce) {
    const std::string text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z";  // a é 中 😀 z
    const std::vector<char32_t> expected = {U'a', 0xE9, 0x4E2D, 0x1F600, U'z'};
    std::vector<char32_t> seen;
    std::vector<size_t> starts;
    // next moves i past the character it returns. Lengths of 1, 2, 3, 4 and 1 bytes give the
    // starts 0, 1, 3, 6 and 10.
    for (size_t i = 0; i < text.size();) {
        starts.push_back(i);
        seen.push_back(utf8::next(text, i));
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(starts, (std::vector<size_t>{0, 1, 3, 6, 10}));
    size_t i = text.size();
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        i = utf8::previousStart(text, i);
        EXPECT_EQ(i, *start);
    }
    // At the beginning there is nothing to step back to, and the position stays 0.
    EXPECT_EQ(utf8::previousStart(text, 0), 0u);

    std::string encoded;
    for (char32_t c : expected) {
        utf8::append(encoded, c);
    }
    EXPECT_EQ(encoded, text);
}

}  // namespace
