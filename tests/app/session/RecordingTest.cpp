#include "app/session/Recording.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using app::session::Recording;
using Kind = Recording::Entry::Kind;
using InputKind = engine::InputEvent::Kind;
namespace text = app::session::recording_text;

// Left-out coordinates and key take neutral values, so touch and key entries can share this
// helper.
Recording::Entry input(long frame, InputKind kind, float x = 0, float y = 0,
                       engine::KeyCode key = engine::KeyCode::NONE) {
    Recording::Entry entry;
    entry.frame = frame;
    entry.kind = Kind::INPUT;
    entry.input = {kind, engine::Vec2(x, y), key};
    return entry;
}

// Serves the entries made of words; background, foreground and quit pass both texts empty.
Recording::Entry word(long frame, Kind kind, const std::string& name, const std::string& value) {
    Recording::Entry entry;
    entry.frame = frame;
    entry.kind = kind;
    entry.name = name;
    entry.value = value;
    return entry;
}

// A recording with one of every kind of entry, as the recorder writes it.
std::string sample(Recording& expected) {
    expected.start.seed = 4294967295u;
    expected.start.drawsVisitSeeds = true;
    expected.start.windowWidth = 450;
    expected.start.windowHeight = 975;
    expected.start.language = "zh";
    expected.start.javaSide = true;
    expected.start.bestScore = 1234;
    expected.start.needHelp = false;
    expected.start.soundOn = false;
    expected.start.storedGame = "120=2=11=0-0-3#1-0-4#";
    expected.addSteps(0.0f, 1);
    expected.addSteps(1.0f / 60, 3);
    expected.addSteps(0.0333333351f, 1);
    expected.entries = {
        word(0, Kind::ANSWER, "getRegistrationNum", "ISBN 978-7 \"quoted\" 100%\n"),
        word(0, Kind::CALLBACK, "rewardAdReady", "1"),
        input(2, InputKind::TOUCH_BEGAN, 375.25f, 640.1f),
        input(2, InputKind::TOUCH_MOVED, 1.0f / 3, -0.0f),
        input(3, InputKind::TOUCH_ENDED, 12345.678f, 1e-7f),
        input(3, InputKind::TOUCH_CANCELLED),
        input(4, InputKind::KEY_PRESSED, 0, 0, engine::KeyCode::BACK),
        input(4, InputKind::KEY_RELEASED, 0, 0, engine::KeyCode::LEFT_ARROW),
        word(4, Kind::BACKGROUND, "", ""),
        word(5, Kind::FOREGROUND, "", ""),
        word(5, Kind::ANSWER, "getGameAgeStr", ""),
        word(5, Kind::CALLBACK, "rewardAdHandle", "0"),
        word(5, Kind::QUIT, "", ""),
    };
    expected.sessionLine = "session: games 1, pieces 2, rows 0, best 20, board 00ff";

    std::string out = text::header(expected.start);
    out += text::entryLine(expected.entries[0]) + text::entryLine(expected.entries[1]);
    out += text::stepLine(1, 0.0f, 1) + text::stepLine(2, 1.0f / 60, 3);
    for (size_t i = 2; i < 8; ++i) {
        out += text::entryLine(expected.entries[i]);
    }
    out += text::entryLine(expected.entries[8]);
    out += text::stepLine(5, 0.0333333351f, 1);
    for (size_t i = 9; i < expected.entries.size(); ++i) {
        out += text::entryLine(expected.entries[i]);
    }
    return out + text::endLine(5, *expected.sessionLine);
}

bool read(const std::string& content, Recording& out, std::string& error) {
    std::istringstream in(content);
    return text::parse(in, out, error);
}

TEST(RecordingTest, WhatIsWrittenReadsBackExactly) {
    Recording expected;
    const std::string written = sample(expected);
    Recording read_back;
    std::string error;
    ASSERT_TRUE(read(written, read_back, error)) << error << "\n" << written;
    EXPECT_EQ(read_back.start.seed, expected.start.seed);
    EXPECT_TRUE(read_back.start.drawsVisitSeeds);
    EXPECT_EQ(read_back.start.windowWidth, 450);
    EXPECT_EQ(read_back.start.windowHeight, 975);
    EXPECT_EQ(read_back.start.language, "zh");
    EXPECT_TRUE(read_back.start.javaSide);
    EXPECT_EQ(read_back.start.bestScore, 1234);
    EXPECT_FALSE(read_back.start.needHelp);
    EXPECT_FALSE(read_back.start.soundOn);
    EXPECT_EQ(read_back.start.storedGame, expected.start.storedGame);
    // Steps and coordinates come back as the very same floats.
    EXPECT_EQ(read_back.frameCount(), 5);
    EXPECT_EQ(read_back.steps, expected.steps);
    EXPECT_EQ(read_back.entries, expected.entries);
    EXPECT_EQ(read_back.sessionLine, expected.sessionLine);
}

TEST(RecordingTest, ALastLineCutShortByACrashIsLeftOutAndNoEndMeansNoSessionLine) {
    Recording expected;
    std::string written = sample(expected);
    // The cut leaves the frame number of the end line as an unfinished last line, which the parser
    // has to drop without complaint.
    written = written.substr(0, written.find(" end "));  // the crash came while the end was written
    Recording read_back;
    std::string error;
    ASSERT_TRUE(read(written, read_back, error)) << error;
    EXPECT_EQ(read_back.steps, expected.steps);
    EXPECT_EQ(read_back.entries, expected.entries);
    EXPECT_FALSE(read_back.sessionLine.has_value());
}

TEST(RecordingTest, DamageAndOtherVersionsAreRefusedWithTheirReason) {
    Recording expected;
    const std::string good = sample(expected);
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string out = good;
        out.replace(out.find(from), from.size(), to);
        return out;
    };
    const struct {
        std::string content;
        std::string error;
    } cases[] = {
        {"", "not a Brickvale recording"},
        {"\x89PNG\r\n\x1a\n", "not a Brickvale recording"},
        {replaced("brickvale-recording 2", "brickvale-recording 3"),
         "it is of format version 3; this game reads version 2"},
        // Version 1 did not say whether each menu visit drew a seed of its own.
        {replaced("brickvale-recording 2", "brickvale-recording 1"),
         "it is of format version 1; this game reads version 2"},
        {replaced("brickvale-recording 2", "brickvale-recording one"), "not a Brickvale recording"},
        // The header.
        {good.substr(0, good.find("frames")), "damaged at line 11 (the header ends early)"},
        {replaced("seed 4294967295\n", ""), "damaged: the header has no 'seed'"},
        {replaced("seed 4294967295", "seed 4294967296"), "damaged at line 2 (a bad header line)"},
        {replaced("visit-seeds drawn\n", ""), "damaged: the header has no 'visit-seeds'"},
        {replaced("visit-seeds drawn", "visit-seeds clock"), "damaged at line 3 (a bad header line)"},
        {replaced("window 450 975", "window 450"), "damaged at line 4 (a bad header line)"},
        {replaced("language zh", "language fr"), "damaged at line 5 (a bad header line)"},
        {replaced("best 1234\n", "best 1234\nbest 1\n"), "damaged at line 8 ('best' given twice)"},
        {replaced("stored-game \"", "stored-game \"%zz"), "damaged at line 10 (a bad header line)"},
        // The frames.
        {replaced("2 step 0.0166666675 3", "3 step 0.0166666675 3"),
         "damaged at line 15 (steps out of order)"},
        {replaced("2 step 0.0166666675 3", "2 step -0.5 3"),
         "damaged at line 15 (a step needs its seconds and a count)"},
        {replaced("2 step 0.0166666675 3", "2 step nan 3"),
         "damaged at line 15 (a step needs its seconds and a count)"},
        {replaced("2 step 0.0166666675 3", "2 step 0.0166666675 0"),
         "damaged at line 15 (a step needs its seconds and a count)"},
        {replaced("2 touch-began", "9 touch-began"), "damaged at line 16 (an entry out of order)"},
        {replaced("2 touch-moved", "1 touch-moved"), "damaged at line 17 (an entry out of order)"},
        {replaced("2 touch-began 375.25", "2 touch-began inf"),
         "damaged at line 16 (bad values of 'touch-began')"},
        {replaced("4 key-pressed back", "4 key-pressed home"),
         "damaged at line 20 (bad values of 'key-pressed')"},
        {replaced("4 background", "4 backgrounds"), "damaged at line 22 (unknown entry 'backgrounds')"},
        {replaced("5 callback rewardAdHandle 0", "5 callback rewardAdHandle yes"),
         "damaged at line 26 (a Java side's word needs a name and a value)"},
        {replaced("4 background", "four background"), "damaged at line 22 (no frame number)"},
        {good + "5 foreground\n", "damaged at line 29 (entries after the end)"},
        {good.substr(0, good.find("5 end")) + "5 end\n",
         "damaged at line 28 (an end without its session line)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        Recording out;
        std::string error;
        EXPECT_FALSE(read(c.content, out, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
