#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FilesTestSupport.h"
#include "engine/files/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/text/FontCache.h"
#include "engine/text/TextMeasurer.h"
#include "engine/text/Utf8.h"

using engine::Color4B;
using engine::TextAlignment;
using engine::TextLayout;
using engine::TextMeasurer;
using engine::TextStyle;

namespace {

// The directory part is repeated as the search path in SetUp and the file name in the styles, so
// the three have to change together.
const char* kFontPath = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

// Needs a font installed on the machine. Without it the tests are skipped rather than failed.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kFontPath)) {
            // A skip in SetUp keeps the test body from running, but TearDown still runs, so the
            // clean-up there must cope with a setup that stopped here.
            GTEST_SKIP() << "no CJK font at " << kFontPath << " (package fonts-droid-fallback)";
        }
        engine::FileUtils::getInstance()->setSearchPaths({"/usr/share/fonts/truetype/droid"});
    }
    void TearDown() override {
        // The mixed-language test changes this setting for each case, and it would otherwise carry
        // over into the next test.
        engine::Device::setLanguageCode("");
        engine::FontCache::destroyInstance();
        engine::FileUtils::destroyInstance();
    }
    // The parameters come in the reverse order of the last two fields: style(0, 3) is an outline
    // of 3 with no width limit. A maxLineWidth of 0 means that only explicit line breaks split the
    // text.
    static TextStyle style(int maxLineWidth = 0, int outline = 0) {
        return TextStyle{"DroidSansFallbackFull.ttf", 24, outline, maxLineWidth};
    }
    // The separator goes between lines only, not before the first or after the last. With an empty
    // separator the result equals the source text only if wrapping dropped and added nothing.
    static std::string joined(const std::vector<std::string>& lines, const std::string& separator) {
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i) {
            text += (i ? separator : "") + lines[i];
        }
        return text;
    }

    bvtest::LogCapture log;
};

TEST_F(TextTest, SizeGrowsWithTheText) {
    int previousWidth = 0;
    int lineHeight = 0;
    // The strings are ordered so that each is wider than the one before. As previousWidth starts
    // at 0, the first must have a positive width too.
    for (const std::string text : {"i", "ii", "Score", "Score 12345", "最高纪录 Score 12345"}) {
        SCOPED_TRACE(text);
        const TextLayout layout = TextMeasurer::measure(text, style());
        ASSERT_EQ(layout.lines, std::vector<std::string>{text});
        EXPECT_GT(layout.width, previousWidth);
        EXPECT_GT(layout.height, 0);
        // Zero marks the first pass, when there is no earlier line height to compare with.
        if (lineHeight) {
            EXPECT_EQ(layout.lineHeight, lineHeight);  // the font's, not the text's
        }
        previousWidth = layout.width;
        lineHeight = layout.lineHeight;
    }
    TextStyle bigger = style();
    bigger.fontSize = 48;
    EXPECT_GT(TextMeasurer::measure("Score", bigger).width, TextMeasurer::measure("Score", style()).width);
    // Also covers the Chinese string above: measuring it must not log anything.
    EXPECT_TRUE(log.take().empty());
}

TEST_F(TextTest, ExplicitLineBreaksMakeLines) {
    const TextLayout one = TextMeasurer::measure("Level", style());
    const TextLayout three = TextMeasurer::measure("Level\n\nNext piece", style());
    // Two breaks in a row leave an empty line between them. It is 0 wide but still takes a full
    // line height, which is why the height below is three lines and not two.
    EXPECT_EQ(three.lines, (std::vector<std::string>{"Level", "", "Next piece"}));
    EXPECT_EQ(three.height, 3 * one.lineHeight);
    EXPECT_EQ(three.lineWidths[0], one.width);
    EXPECT_EQ(three.lineWidths[1], 0);
    // The layout is as wide as its widest line, here the last one.
    EXPECT_EQ(three.width, three.lineWidths[2]);
}

TEST_F(TextTest, WrapsWordsAtTheMaximumWidth) {
    const std::string text = "Rows that are filled completely are cleared and scored every time";
    const int full = TextMeasurer::measure(text, style()).width;
    // Fractions of the unwrapped width force at least two lines whatever the font's metrics are.
    for (const int maxWidth : {full / 2, full / 3, full / 5}) {
        SCOPED_TRACE(maxWidth);
        const TextLayout layout = TextMeasurer::measure(text, style(maxWidth));
        ASSERT_GT(layout.lines.size(), 1u);
        EXPECT_EQ(joined(layout.lines, " "), text);  // breaks only at spaces, which are dropped
        EXPECT_LE(layout.width, maxWidth);
        // The last line is left out because no word follows it that could have been pulled up.
        for (size_t i = 0; i + 1 < layout.lines.size(); ++i) {
            // Greedy: the next word would not have fitted on this line.
            const std::string next = layout.lines[i + 1].substr(0, layout.lines[i + 1].find(' '));
            // When the next line is a single word, find returns npos and substr takes the whole
            // line. The space is measured along with the word because it would have stood between
            // the two.
            EXPECT_GT(TextMeasurer::measure(layout.lines[i] + " " + next, style()).width, maxWidth);
        }
        EXPECT_EQ(layout.height, layout.lineHeight * int(layout.lines.size()));
    }
    // The limit is inclusive: a text exactly as wide as the maximum stays on one line.
    EXPECT_EQ(TextMeasurer::measure(text, style(full)).lines.size(), 1u);
}

TEST_F(TextTest, WrapsBetweenChineseCharactersAndKeepsPunctuationAttached) {
    const int glyph = TextMeasurer::measure("每", style()).width;
    for (const std::string text :
         {"每消除十行升一级，下落速度随等级加快。", "得分：1200，继续游戏。", "最高纪录：Score：1200分"}) {
        for (const int glyphsPerLine : {3, 4, 5}) {
            SCOPED_TRACE(text + " / " + std::to_string(glyphsPerLine));
            // The extra half glyph leaves slack without room for another full-width character: at
            // 3 per line the limit is 3.5 glyphs, so a fourth does not fit.
            const int maxWidth = glyph * glyphsPerLine + glyph / 2;
            const TextLayout layout = TextMeasurer::measure(text, style(maxWidth));
            ASSERT_GT(layout.lines.size(), 1u);
            // These texts contain no spaces, so the lines put end to end must give back the text
            // byte for byte.
            EXPECT_EQ(joined(layout.lines, ""), text);
            for (const std::string& line : layout.lines) {
                for (const char* mark : {"，", "。", "："}) {
                    // Searching backwards from position 0 can match only at the start, so a result
                    // of 0 means that the line begins with the mark. Anything else gives npos.
                    EXPECT_NE(line.rfind(mark, 0), 0u) << line;  // no line starts with closing punctuation
                }
            }
        }
    }
}

TEST_F(TextTest, LineBreaksFollowTheRulesForChineseAndEnglishMixed) {
    // Each case is laid out at widths from its widest unbreakable piece upward. No line may begin
    // with a mark that closes or trails, none may end with one that opens, and the runs named stay
    // on one line.
    const std::vector<std::string> neverFirst = {"，", "。", "、", "：", "；", "！", "？", "）", "》",
                                                 "」", "”",  "…",  "%",  "!",  "?",  ",",  ".",  ")"};
    const std::vector<std::string> neverLast = {"（", "《", "「", "“", "("};
    // One text with the language it is laid out under. The widest piece sets the narrowest limit
    // tried, so a new case must name a piece at least as wide as the text's other unbreakable
    // ones, or the width check fails at step 0.
    struct Case {
        std::string language;
        std::string text;
        std::string widest;  // the widest piece no break may cut
        std::vector<std::string> together;
    };
    const std::vector<Case> cases = {
        {"zh", "每消除十行升一级，下落速度随等级加快。", "级，", {}},
        {"zh", "最高纪录：Score 1200分！继续？", "Score", {"Score", "录：", "分！"}},
        {"zh", "他说：“再来一局”，然后（笑）开始了《方块》游戏。", "局”，", {"（笑）", "《方", "块》"}},
        {"zh", "完成率达到98.5%了……太好了！", "98.5%", {"98.5%", "了……"}},
        {"zh", "按“Play”开始", "“Play”", {"“Play”"}},
        {"en", "Rows cleared: 12 (level 3), speed 150%!", "cleared:", {"cleared:", "(level", "3),", "150%!"}},
        {"en", "Press Play, then tap to turn.", "Press", {"Play,", "turn."}},
        {"en", "Level 3 等级三", "Level", {"Level"}},
    };
    const int glyph = TextMeasurer::measure("每", style()).width;
    for (const Case& c : cases) {
        // Set before anything is measured for the case, so the limit and the layout are made under
        // the same language.
        engine::Device::setLanguageCode(c.language);
        const int narrowest = TextMeasurer::measure(c.widest, style()).width;
        for (int step = 0; step < 6; ++step) {
            // Widths grow by half a glyph, which moves the possible breaks through the text.
            // Multiplying before halving keeps the steps even for an odd glyph: 25 gives 0, 12,
            // 25, 37, 50 and 62.
            const int maxWidth = narrowest + step * glyph / 2;
            SCOPED_TRACE(c.text + " / " + std::to_string(maxWidth));
            const TextLayout layout = TextMeasurer::measure(c.text, style(maxWidth));
            EXPECT_LE(layout.width, maxWidth);
            std::string rejoined;
            for (const std::string& line : layout.lines) {
                ASSERT_FALSE(line.empty());
                for (const std::string& mark : neverFirst) {
                    EXPECT_NE(line.rfind(mark, 0), 0u) << "begins with " << mark << ": " << line;
                }
                for (const std::string& mark : neverLast) {
                    // The size test has to come first: for a line shorter than the mark the
                    // unsigned subtraction would wrap, and compare throws when its position lies
                    // beyond the end.
                    EXPECT_FALSE(line.size() >= mark.size() &&
                                 line.compare(line.size() - mark.size(), mark.size(), mark) == 0)
                        << "ends with " << mark << ": " << line;
                }
                rejoined += line;
            }
            // Nothing but the spaces at the breaks is lost.
            std::string spaceless = c.text;
            // Spaces are removed from both sides because those inside a line survive while those
            // at a break do not. Working on bytes is sound, as 0x20 never occurs inside a
            // multibyte UTF-8 character.
            spaceless.erase(std::remove(spaceless.begin(), spaceless.end(), ' '), spaceless.end());
            rejoined.erase(std::remove(rejoined.begin(), rejoined.end(), ' '), rejoined.end());
            EXPECT_EQ(rejoined, spaceless);
            for (const std::string& run : c.together) {
                // A run counts as whole if any single line contains it. Runs must not contain a
                // space, where a break would be allowed.
                bool whole = false;
                for (const std::string& line : layout.lines) {
                    whole = whole || line.find(run) != std::string::npos;
                }
                EXPECT_TRUE(whole) << run << " was split";
            }
        }
    }
}

// Three kinds of damage: a stray 0xFF, the first two bytes of a three-byte character cut off by a
// space, and C0 80, an overlong form of zero. The literal is cut before "end" because a hex escape
// takes in all hex digits that follow, so the e would become part of \x80.
TEST_F(TextTest, MalformedBytesAreShownAsReplacementCharacters) {
    // A label's text may come from outside (the Java side, a damaged string file).
    const std::string text =
        "Sc\xFF"
        "ore \xE4\xB8 \xC0\x80"
        "end";
    // The text is laid out once without a limit and once narrow enough to wrap, so both paths meet
    // the bad bytes.
    for (const int maxWidth : {0, TextMeasurer::measure("Score", style()).width}) {
        const TextLayout layout = TextMeasurer::measure(text, style(maxWidth));
        std::string joinedLines;
        for (const std::string& line : layout.lines) {
            EXPECT_TRUE(engine::utf8::isValid(line)) << line;
            joinedLines += line;
        }
        // The lines were joined without a separator, so a break next to a replacement character
        // does not hide the match. How many replacements stand for C0 80 is left open; only the
        // one just before "end" is required.
        EXPECT_NE(joinedLines.find("Sc\uFFFDore"), std::string::npos) << joinedLines;
        EXPECT_NE(joinedLines.find("\uFFFDend"), std::string::npos) << joinedLines;
        EXPECT_GT(layout.width, 0);
    }
}

TEST_F(TextTest, SpacesNeverMakeEmptyLines) {
    const std::string text = "   indented   words  with    gaps   ";
    const int maxWidth = TextMeasurer::measure("words", style()).width;
    const TextLayout layout = TextMeasurer::measure(text, style(maxWidth));
    ASSERT_GT(layout.lines.size(), 2u);
    for (const std::string& line : layout.lines) {
        // A run of spaces that falls on a break must vanish as a whole. If one were left over, it
        // would show as an empty line or a trailing space.
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.back(), ' ') << line;
    }
    EXPECT_LE(layout.width, maxWidth);
}

TEST_F(TextTest, WordWiderThanTheLineIsCutBetweenCharacters) {
    for (const std::string word : {"Extraordinarily", "Extraordinarily!", "Incomprehensibilities,"}) {
        SCOPED_TRACE(word);
        const int maxWidth = TextMeasurer::measure(word, style()).width / 3;
        const TextLayout layout = TextMeasurer::measure(word, style(maxWidth));
        // Each line holds at most a third of the word's width, so two lines could not hold it all.
        EXPECT_GE(layout.lines.size(), 3u);
        // No hyphen is put in where the word is cut.
        EXPECT_EQ(joined(layout.lines, ""), word);
        EXPECT_LE(layout.width, maxWidth);
        if (word.back() == '!' || word.back() == ',') {
            // The words are ASCII, so more than one byte means that at least one letter came down
            // with the mark.
            EXPECT_GT(layout.lines.back().size(), 1u);  // punctuation is never left alone on a line
        }
    }
}

TEST_F(TextTest, TabIsLaidOutAsSpaces) {
    const TextLayout tab = TextMeasurer::measure("Level\t3", style());
    // The tab becomes four spaces in the stored line as well as in the width. It does not run to a
    // tab stop: after the five letters of "Level", stops every eight columns would give three.
    EXPECT_EQ(tab.lines, std::vector<std::string>{"Level    3"});
    EXPECT_EQ(tab.width, TextMeasurer::measure("Level    3", style()).width);
}

TEST_F(TextTest, OutlineWidensEveryLine) {
    const TextLayout plain = TextMeasurer::measure("Pause\nGame", style());
    const TextLayout outlined = TextMeasurer::measure("Pause\nGame", style(0, 3));
    // An outline of 3 adds 3 on the left and 3 on the right, hence 6. The line height grows the
    // same way, so two lines grow by 12 in all.
    EXPECT_EQ(outlined.width, plain.width + 6);
    EXPECT_EQ(outlined.lineHeight, plain.lineHeight + 6);
    EXPECT_EQ(outlined.height, 2 * outlined.lineHeight);
}

// One text of 100,000 characters (in a string table, from the Java side) was laid out and rasterised
// whole, gigabytes of picture: what lies past the largest picture a label may have is cut.
TEST_F(TextTest, AnEndlessTextIsCutToTheLargestPictureALabelMayHave) {
    constexpr int kMax = TextMeasurer::kMaxPictureSide;
    const std::string word(100000, 'W');
    std::string lines;
    for (int i = 0; i < 50000; ++i) {
        lines += "ab\n";
    }
    const struct {
        const char* what;
        std::string text;
        int maxLineWidth;
    } cases[] = {
        {"one line", word, 0},
        {"one line of Chinese",
         [] {
             std::string text;
             for (int i = 0; i < 30000; ++i) {
                 text += "最高纪录";
             }
             return text;
         }(),
         0},
        {"wrapped", word, 600},
        {"wrapped at more than the picture", word, 3 * kMax},
        {"many lines", lines, 0},
        {"outlined", word, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TextStyle looks = style(c.maxLineWidth, std::string(c.what) == "outlined" ? 3 : 0);
        const TextLayout layout = TextMeasurer::measure(c.text, looks);
        ASSERT_FALSE(layout.lines.empty());
        EXPECT_LE(layout.width, kMax);
        EXPECT_LE(layout.height, kMax);
        if (layout.lines.size() > 1) {
            EXPECT_GT(layout.height + layout.lineHeight, kMax) << "as many lines as fit";
        }
        EXPECT_EQ(c.text.compare(0, layout.lines[0].size(), layout.lines[0]), 0) << "the text's beginning";
        EXPECT_EQ(layout.lineWidths[0], TextMeasurer::measure(layout.lines[0], looks).width);
        if (c.maxLineWidth == 0 && layout.lines.size() == 1) {
            EXPECT_EQ(TextMeasurer::measure(layout.lines[0] + "W", looks).lines[0], layout.lines[0])
                << "as much as fits";
        }
        const engine::TextBitmap bitmap =
            TextMeasurer::render(layout, looks, TextAlignment::LEFT, Color4B(255, 255, 255, 255), Color4B());
        EXPECT_LE(bitmap.width, kMax);
        EXPECT_LE(bitmap.height, kMax);
    }
}

TEST_F(TextTest, RenderingFillsABitmapOfTheMeasuredSize) {
    const TextStyle outlined = style(0, 2);
    const TextLayout layout = TextMeasurer::measure("Hi\nthere", outlined);
    const Color4B fill(255, 0, 0, 255);
    const Color4B outline(0, 0, 255, 255);
    const engine::TextBitmap bitmap =
        TextMeasurer::render(layout, outlined, TextAlignment::CENTER, fill, outline);
    ASSERT_EQ(bitmap.width, layout.width);
    ASSERT_EQ(bitmap.height, layout.height);
    // Four bytes per pixel. The loop below steps by four and relies on this, so a wrong size ends
    // the test here.
    ASSERT_EQ(bitmap.rgba.size(), size_t(bitmap.width * bitmap.height * 4));
    size_t red = 0;
    size_t blue = 0;
    for (size_t i = 0; i < bitmap.rgba.size(); i += 4) {
        const unsigned char* p = &bitmap.rgba[i];
        // Each comparison adds 0 or 1. Only fully opaque pixels of the pure colour count, so the
        // blended edges of the glyphs belong to neither sum.
        red += p[3] == 255 && p[0] == 255 && p[2] == 0;
        blue += p[3] == 255 && p[2] == 255 && p[0] == 0;
    }
    EXPECT_GT(red, 0u);
    EXPECT_GT(blue, 0u);
    // Corners lie outside the glyphs.
    EXPECT_EQ(bitmap.rgba[3], 0);
    // Index 3 is the alpha of the top left pixel, and the last byte is the alpha of the bottom
    // right one.
    EXPECT_EQ(bitmap.rgba.back(), 0);
}

// The one face per file is resized and re-outlined for each use: every text must come out as it does
// from a face opened for its style alone, whatever was drawn before it.
TEST_F(TextTest, EachStyleRendersAsAloneWhateverWasDrawnBefore) {
    const Color4B fill(250, 240, 200, 255);
    const Color4B outline(90, 50, 20, 255);
    // Size 24 appears plain, outlined and plain again, and 40 outlined before plain, so an outline
    // or size left on the face would show in a later style. The last entry repeats the first.
    const std::vector<TextStyle> styles = {
        {"DroidSansFallbackFull.ttf", 24, 0, 0}, {"DroidSansFallbackFull.ttf", 40, 3, 0},
        {"DroidSansFallbackFull.ttf", 24, 2, 0}, {"DroidSansFallbackFull.ttf", 18, 0, 120},
        {"DroidSansFallbackFull.ttf", 40, 0, 0}, {"DroidSansFallbackFull.ttf", 24, 0, 0}};
    const std::string text = "最高纪录 Best\n12345";
    const auto draw = [&](const TextStyle& s) {
        const TextLayout layout = TextMeasurer::measure(text, s);
        return std::make_pair(layout,
                              TextMeasurer::render(layout, s, TextAlignment::CENTER, fill, outline).rgba);
    };
    std::vector<std::pair<TextLayout, std::vector<unsigned char>>> alone;
    for (const TextStyle& s : styles) {
        // Emptying the cache before each style gives a reference drawn from a newly opened face.
        engine::FontCache::destroyInstance();
        alone.push_back(draw(s));
    }
    engine::FontCache::destroyInstance();
    // The cache is now kept for both rounds. In the first, style 0 still meets a new face; in the
    // second it follows style 5, so it too is drawn on a used one.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < styles.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", style " << i);
            const auto [layout, rgba] = draw(styles[i]);
            EXPECT_EQ(layout.lines, alone[i].first.lines);
            EXPECT_EQ(layout.width, alone[i].first.width);
            EXPECT_EQ(layout.lineHeight, alone[i].first.lineHeight);
            EXPECT_TRUE(rgba == alone[i].second);
        }
    }
}

TEST_F(TextTest, MissingFontMeasuresZeroAndLogsOnce) {
    TextStyle missing = style(100);
    missing.fontFile = "fonts/absent.ttf";
    for (int i = 0; i < 3; ++i) {
        const TextLayout layout = TextMeasurer::measure("Score\n12", missing);
        EXPECT_EQ(layout.width, 0);
        EXPECT_EQ(layout.height, 0);
        // The text is still split at its line break when there is no font; only the sizes are
        // zero.
        EXPECT_EQ(layout.lines.size(), 2u);
        EXPECT_TRUE(
            TextMeasurer::render(layout, missing, TextAlignment::LEFT, Color4B(), Color4B()).rgba.empty());
    }
    // Three measurements and three renderings give one message, so the failure has to be
    // remembered and not reported again on each use.
    EXPECT_EQ(log.take().size(), 1u);
}

}  // namespace
