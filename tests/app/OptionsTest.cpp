#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/Options.h"

namespace {

using app::Options;
using app::parseOptions;

TEST(OptionsTest, DefaultsWithoutArguments) {
    const auto result = parseOptions({});
    // The check stops the test here on failure, so options are not examined when parsing went
    // wrong.
    ASSERT_TRUE(result.ok()) << result.error;
    const Options& o = result.options;
    EXPECT_EQ(o.windowWidth, 450);
    EXPECT_EQ(o.windowHeight, 800);
    // Zero means that no frame count was given; it cannot be asked for, since "--frames 0" is
    // refused.
    EXPECT_EQ(o.frames, 0);
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.help);
    EXPECT_FALSE(o.version);
    EXPECT_EQ(o.logLevel, engine::LogLevel::Info);
    EXPECT_TRUE(o.dataDir.empty());
    // Empty means not chosen: --lang itself accepts just en and zh.
    EXPECT_TRUE(o.language.empty());
    EXPECT_TRUE(o.screenshotPath.empty());
    EXPECT_TRUE(o.javaClasspath.empty());
}

TEST(OptionsTest, AcceptedCommandLines) {
    struct Case {
        std::vector<std::string> args;
        Options expected;
    };
    // Starts from the defaults and applies the row's change, so a row names just the fields its
    // arguments affect.
    auto with = [](auto change) {
        Options o;
        change(o);
        return o;
    };
    // A repeated --window takes its last value: 300x500 and then 640x480 gives 640x480. A
    // screenshot without --frames sets the count to 1, while a given 30 stays 30. --headless
    // normally needs --frames, but passes without it beside --help, --version or --replay, and
    // then the count stays 0. The window 1x16384 touches both limits of a side, and 4294967295,
    // which is 2^32 - 1, is the largest seed. Values may follow as the next argument or after an
    // equals sign.
    const std::vector<Case> cases = {
        {{"--window", "390x844"}, with([](Options& o) { o.windowWidth = 390, o.windowHeight = 844; })},
        {{"--window=1x16384"}, with([](Options& o) { o.windowWidth = 1, o.windowHeight = 16384; })},
        {{"--window", "300x500", "--window", "640x480"},
         with([](Options& o) { o.windowWidth = 640, o.windowHeight = 480; })},
        {{"--data-dir", "/tmp/a b"}, with([](Options& o) { o.dataDir = "/tmp/a b"; })},
        {{"--lang", "zh"}, with([](Options& o) { o.language = "zh"; })},
        {{"--lang=en"}, with([](Options& o) { o.language = "en"; })},
        {{"--frames", "30"}, with([](Options& o) { o.frames = 30; })},
        {{"--screenshot", "/tmp/s.png", "--frames", "30"},
         with([](Options& o) { o.screenshotPath = "/tmp/s.png", o.frames = 30; })},
        {{"--screenshot=/tmp/s.png"},
         with([](Options& o) { o.screenshotPath = "/tmp/s.png", o.frames = 1; })},
        {{"--java-classpath", "java/classes"}, with([](Options& o) { o.javaClasspath = "java/classes"; })},
        {{"--headless", "--frames", "5"}, with([](Options& o) { o.headless = true, o.frames = 5; })},
        {{"--fullscreen"}, with([](Options& o) { o.fullscreen = true; })},
        {{"--help"}, with([](Options& o) { o.help = true; })},
        {{"--version"}, with([](Options& o) { o.version = true; })},
        {{"--version", "--headless"}, with([](Options& o) { o.version = true, o.headless = true; })},
        {{"--quiet"}, with([](Options& o) { o.logLevel = engine::LogLevel::Error; })},
        {{"--verbose"}, with([](Options& o) { o.logLevel = engine::LogLevel::Debug; })},
        {{"--log-level", "error"}, with([](Options& o) { o.logLevel = engine::LogLevel::Error; })},
        {{"--log-level=info"}, with([](Options& o) { o.logLevel = engine::LogLevel::Info; })},
        {{"--log-level", "debug"}, with([](Options& o) { o.logLevel = engine::LogLevel::Debug; })},
        {{"-h", "--headless"}, with([](Options& o) { o.help = true, o.headless = true; })},
        // A value that looks like an option is still the value of the option before it.
        {{"--data-dir", "--lang"}, with([](Options& o) { o.dataDir = "--lang"; })},
        {{"--seed", "0"}, with([](Options& o) { o.seed = 0; })},
        {{"--seed=4294967295"}, with([](Options& o) { o.seed = 4294967295u; })},
        {{"--record", "a.rec", "--autoplay"},
         with([](Options& o) { o.recordPath = "a.rec", o.autoplay = true; })},
        // A replay ends with its recording: headless, it needs no --frames.
        {{"--replay", "a.rec", "--headless"},
         with([](Options& o) { o.replayPath = "a.rec", o.headless = true; })},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) {
            line += a + " ";
        }
        // Adds the command line to a failure message, which would otherwise not tell which row of
        // the table failed.
        SCOPED_TRACE(line);
        const auto result = parseOptions(c.args);
        ASSERT_TRUE(result.ok()) << result.error;
        const Options& o = result.options;
        // The fields are compared one by one so that a failure names the field that differs.
        EXPECT_EQ(o.windowWidth, c.expected.windowWidth);
        EXPECT_EQ(o.windowHeight, c.expected.windowHeight);
        EXPECT_EQ(o.dataDir, c.expected.dataDir);
        EXPECT_EQ(o.language, c.expected.language);
        EXPECT_EQ(o.screenshotPath, c.expected.screenshotPath);
        EXPECT_EQ(o.frames, c.expected.frames);
        EXPECT_EQ(o.javaClasspath, c.expected.javaClasspath);
        EXPECT_EQ(o.headless, c.expected.headless);
        EXPECT_EQ(o.fullscreen, c.expected.fullscreen);
        EXPECT_EQ(o.help, c.expected.help);
        EXPECT_EQ(o.version, c.expected.version);
        EXPECT_EQ(o.logLevel, c.expected.logLevel);
        EXPECT_EQ(o.seed, c.expected.seed);
        EXPECT_EQ(o.recordPath, c.expected.recordPath);
        EXPECT_EQ(o.replayPath, c.expected.replayPath);
        EXPECT_EQ(o.autoplay, c.expected.autoplay);
    }
}

TEST(OptionsTest, RejectedCommandLinesNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        std::string mentioned;  // part of the message
    };
    // 16385 is one above the largest window side and 4294967296 one above the largest seed; the
    // twenty nines fit no 64-bit integer and must not wrap into range. Numbers have to fill the
    // whole text, so a leading space, "12abc" and "7x" are refused. "--data-dir=" counts as no
    // value, while a separate empty argument is a value that is empty, hence the two messages.
    // "--full" and "--he" show that options cannot be abbreviated. Two options that set the log
    // level clash instead of the later one winning, unlike a repeated --window.
    const std::vector<Case> cases = {
        {{"--window"}, "--window expects a value"},
        {{"--window", "450"}, "WIDTHxHEIGHT"},
        {{"--window", "0x800"}, "'0x800'"},
        {{"--window", "450x-800"}, "'450x-800'"},
        {{"--window", "450x800x2"}, "'450x800x2'"},
        {{"--window", "16385x800"}, "'16385x800'"},
        {{"--window", "99999999999999999999x800"}, "WIDTHxHEIGHT"},
        {{"--window", " 450x800"}, "WIDTHxHEIGHT"},
        {{"--frames", "0"}, "'0'"},
        {{"--frames", "-3"}, "'-3'"},
        {{"--frames", "12abc"}, "'12abc'"},
        {{"--frames="}, "--frames expects"},
        {{"--lang", "fr"}, "en or zh, got 'fr'"},
        {{"--data-dir="}, "--data-dir expects a value"},
        {{"--data-dir", ""}, "--data-dir expects a non-empty value"},
        {{"--screenshot"}, "--screenshot expects a value"},
        {{"--headless"}, "--headless needs --frames"},
        {{"--headless", "--screenshot", "a.png", "--frames", "3"}, "cannot be combined with --headless"},
        {{"--headless=1", "--frames", "3"}, "--headless takes no value"},
        {{"--fullscreen=yes"}, "--fullscreen takes no value"},
        {{"--full"}, "unknown option '--full'"},
        {{"--full-screen=yes"}, "unknown option '--full-screen'"},
        {{"--he"}, "unknown option '--he'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--log-level", "loud"}, "error, info or debug, got 'loud'"},
        {{"--log-level"}, "--log-level expects a value"},
        {{"--quiet", "--verbose"}, "give one of them"},
        {{"--verbose", "--log-level", "info"}, "give one of them"},
        {{"--version=2"}, "--version takes no value"},
        {{"level3"}, "unexpected argument 'level3'"},
        {{"--seed", "4294967296"}, "--seed expects a whole number from 0 to 4294967295, got '4294967296'"},
        {{"--seed", "-1"}, "got '-1'"},
        {{"--seed", "7x"}, "got '7x'"},
        {{"--record", ""}, "--record expects a non-empty value"},
        {{"--replay"}, "--replay expects a value"},
        {{"--autoplay=yes"}, "--autoplay takes no value"},
        {{"--headless", "--autoplay"}, "--headless needs --frames"},
    };
    for (const auto& c : cases) {
        // The expected text serves as the trace, since it tells the rows apart well enough to find
        // one.
        SCOPED_TRACE(c.mentioned);
        const auto result = parseOptions(c.args);
        ASSERT_FALSE(result.ok());
        // Searching for a part is enough, and a failure prints the whole message.
        EXPECT_NE(result.error.find(c.mentioned), std::string::npos) << result.error;
    }
}

TEST(OptionsTest, UsageListsEveryOption) {
    const std::string usage = app::usageText("brickvale");
    // With start position 0, rfind can match only at the beginning, so this tests that the text
    // starts with the usage line.
    EXPECT_EQ(usage.rfind("usage: brickvale", 0), 0u);
    // The list is kept by hand: a new option has to be added here for its usage text to be
    // checked.
    for (const char* option :
         {"--window", "--data-dir", "--lang", "--frames", "--screenshot", "--java-classpath", "--headless",
          "--fullscreen", "--quiet", "--verbose", "--log-level", "--version", "--help", "--seed", "--record",
          "--replay", "--autoplay"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

// The keys --help tells are those of the README's table of keys.
TEST(OptionsTest, UsageTellsTheKeysTheReadmeTells) {
    const std::string usage = app::usageText("brickvale");
    const size_t keys = usage.find("\nKeys:\n");
    ASSERT_NE(keys, std::string::npos) << usage;
    std::set<std::string> told;
    std::istringstream usageLines(usage.substr(keys + std::string("\nKeys:\n").size()));
    for (std::string line; std::getline(usageLines, line) && !line.empty();) {
        ASSERT_EQ(line.rfind("  ", 0), 0u) << line;
        told.insert(line.substr(2, line.find("  ", 2) - 2));
    }
    EXPECT_FALSE(told.empty());

    std::ifstream readme(BRICKVALE_README);
    ASSERT_TRUE(readme) << BRICKVALE_README;
    std::set<std::string> tabled;
    bool inTable = false;
    for (std::string line; std::getline(readme, line);) {
        if (line == "| key | what it does |") {
            inTable = true;
        } else if (inTable && line.rfind("|---", 0) != 0) {
            if (line.rfind("| ", 0) != 0) {
                break;
            }
            tabled.insert(line.substr(2, line.find(" |", 2) - 2));
        }
    }
    EXPECT_EQ(told, tabled);
}

}  // namespace
