/*
 * Checks the conversion between Java's UTF-16 code units and UTF-8 in both directions. Tables pin
 * exact results, first for well-formed text that must round-trip, then for malformed input, where
 * each direction has its own table because replacement loses the original. A random run then
 * checks properties instead of exact output, with hasUnpairedSurrogate judging the units
 * independently of the converters.
 */
#include "engine/jni/Utf16.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using engine::jni::utf16ToUtf8;
using engine::jni::utf8ToUtf16;
using Units = std::vector<jchar>;

std::string toUtf8(const Units& units) {
    return utf16ToUtf8(units.data(), units.size());
}

// A high surrogate followed by a low one is stepped over as a pair, so a low one met at the top of
// the loop has no partner: {0xD83D, 0xDE00} gives false, {0xDE00, 0xD83D} gives true at index 0.
bool hasUnpairedSurrogate(const Units& units) {
    for (size_t i = 0; i < units.size(); ++i) {
        const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
        const bool low = units[i] >= 0xDC00 && units[i] <= 0xDFFF;
        if (low || (high && (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF))) {
            return true;
        }
        i += high ? 1 : 0;
    }
    return false;
}

TEST(Utf16Test, WellFormedTextConvertsBothWays) {
    const struct {
        Units units;
        std::string utf8;
    } cases[] = {
        {{'8', '+'}, "8+"},
        {{0x00E9}, "\xC3\xA9"},
        {{0x4E2D, 0x6587}, "\xE4\xB8\xAD\xE6\x96\x87"},
        {{0xFFFF}, "\xEF\xBF\xBF"},
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {{0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},
        {{'a', 0, 'b'}, std::string("a\0b", 3)},
        {{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toUtf8(c.units), c.utf8);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.units) << c.utf8;
    }
}

TEST(Utf16Test, WhatCannotBeConvertedBecomesTheReplacementCharacter) {
    const struct {
        Units units;
        std::string utf8;
    } fromJava[] = {
        {{0xD800}, "\xEF\xBF\xBD"},
        {{0xDE00, 'x'}, "\xEF\xBF\xBDx"},
        {{0xD83D, 'A'},
         "\xEF\xBF\xBD"
         "A"},
        {{0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : fromJava) {
        EXPECT_EQ(toUtf8(c.units), c.utf8);
    }
    // The number of 0xFFFD units matters too: a sequence cut short gives one for all its bytes,
    // while an encoded surrogate pair gives one for each three-byte half.
    const struct {
        std::string utf8;
        Units units;
    } toJava[] = {
        {"\x80", {0xFFFD}},
        {"\xFF"
         "a",
         {0xFFFD, 'a'}},
        {"\xC0\x80", {0xFFFD}},                          // the JVM's own NUL
        {"\xED\xA0\xBD\xED\xB8\x80", {0xFFFD, 0xFFFD}},  // the JVM's own emoji
        {"\xF4\x90\x80\x80", {0xFFFD}},                  // beyond U+10FFFF
        {"\xE4\xB8"
         "A",
         {0xFFFD, 'A'}},  // cut short
        {"\xF0\x9F\x98", {0xFFFD}},
    };
    for (const auto& c : toJava) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.units) << testing::PrintToString(c.utf8);
    }
}

// Any bytes give well-formed UTF-16, which then survives the trip to UTF-8 and back unchanged.
TEST(Utf16Test, ArbitraryBytesGiveStableWellFormedText) {
    // The fixed seed lets a failing round be reproduced.
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(static_cast<size_t>(length(random)), '\0');
        for (char& b : bytes) {
            b = static_cast<char>(byte(random));
        }
        // The units are the baseline for the round trip, not the input bytes, since malformed
        // bytes are already 0xFFFD here and cannot come back.
        const Units units = utf8ToUtf16(bytes);
        ASSERT_FALSE(hasUnpairedSurrogate(units)) << testing::PrintToString(bytes);
        const std::string utf8 = toUtf8(units);
        ASSERT_EQ(utf8ToUtf16(utf8), units) << testing::PrintToString(bytes);
        ASSERT_EQ(toUtf8(utf8ToUtf16(utf8)), utf8);
    }
}

}  // namespace
