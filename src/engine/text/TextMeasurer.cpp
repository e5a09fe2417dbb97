#include "engine/text/TextMeasurer.h"

#include <SDL2/SDL_ttf.h>
#include <linebreak.h>

#include <algorithm>

#include "engine/files/Device.h"
#include "engine/text/FontCache.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

constexpr size_t kSpacesPerTab = 4;

// Whether the line-breaking rules keep `c` from beginning a line even after an ideograph, where
// nearly anything may: closing punctuation, stops, exclamation and question marks and the like.
bool mayNotBeginALine(char32_t c) {
    return is_line_breakable(U'\u4E00', c, nullptr) == LINEBREAK_NOBREAK;
}

// Pieces of a paragraph between which a line may break, by the Unicode line-breaking rules: between
// Chinese characters, after the spaces that end a word, never before closing punctuation. Spaces
// stay at the end of their piece.
std::vector<std::string> breakUnits(const std::string& paragraph, const std::string& language) {
    // The static initialiser runs once, before the first lookup. wrapParagraph() calls this
    // function before mayNotBeginALine(), so that one finds the library ready too.
    static const bool ready = (init_linebreak(), true);
    (void)ready;
    std::vector<char> breaks(paragraph.size());
    // Fills one entry per byte. A multi-byte character has its verdict at its last byte, so
    // cutting after byte i never splits a character: "ab cd" may break after index 2, giving "ab "
    // and "cd".
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(paragraph.data()), paragraph.size(),
                        language.empty() ? nullptr : language.c_str(), breaks.data());
    std::vector<std::string> units;
    size_t start = 0;
    for (size_t i = 0; i < paragraph.size(); ++i) {
        if (breaks[i] == LINEBREAK_ALLOWBREAK || breaks[i] == LINEBREAK_MUSTBREAK) {
            units.push_back(paragraph.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < paragraph.size()) {
        units.push_back(paragraph.substr(start));
    }
    return units;
}

// Used for the finished line and for the width test alike, so the space after a word cannot push
// that word to the next line.
std::string withoutTrailingSpaces(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// Gives a line's width with the outline on both sides: text 100 wide with outline 2 measures 104.
// Empty text and text SDL_ttf cannot measure count as 0. measure() passes a face set to outline 0,
// so the outline is added only here.
class LineMeasure {
public:
    LineMeasure(TTF_Font* font, int outline) : _font(font), _outline(outline) {}
    int operator()(const std::string& line) const {
        int w = 0;
        int h = 0;
        if (line.empty() || TTF_SizeUTF8(_font, line.c_str(), &w, &h) != 0) {
            return 0;
        }
        return w + 2 * _outline;
    }

private:
    TTF_Font* _font;
    int _outline;
};

// Greedy wrapping; a unit wider than a whole line is cut between characters. Stops once `lines` holds
// `maxLines`.
void wrapParagraph(const std::string& paragraph, int maxWidth, const LineMeasure& width,
                   const std::string& language, size_t maxLines, std::vector<std::string>& lines) {
    std::string line;
    const auto pushLine = [&lines, &line]() {
        lines.push_back(withoutTrailingSpaces(line));
        line.clear();
    };
    const auto full = [&lines, maxLines]() { return lines.size() >= maxLines; };
    for (const std::string& unit : breakUnits(paragraph, language)) {
        if (full()) {
            return;
        }
        if (width(withoutTrailingSpaces(line + unit)) <= maxWidth) {
            line += unit;
            continue;
        }
        // A line of nothing but leading spaces is not a line of its own.
        if (!withoutTrailingSpaces(line).empty()) {
            pushLine();
        }
        if (width(withoutTrailingSpaces(line + unit)) <= maxWidth) {
            line += unit;
            continue;
        }
        for (size_t i = 0; i < unit.size() && !full();) {
            const size_t start = i;
            const char32_t c = utf8::next(unit, i);
            const std::string character = unit.substr(start, i - start);
            if (!withoutTrailingSpaces(line).empty() &&
                width(withoutTrailingSpaces(line + character)) > maxWidth) {
                // Closing punctuation takes the character before it along to the new line.
                const size_t last = utf8::previousStart(line, line.size());
                std::string carried = mayNotBeginALine(c) && last > 0 ? line.substr(last) : "";
                line.resize(line.size() - carried.size());
                pushLine();
                line = std::move(carried);
            }
            line += character;
        }
    }
    if (!full()) {
        pushLine();
    }
}

// The longest start of `line` (cut between characters) no wider than `maxWidth`.
std::string cutToWidth(const std::string& line, int maxWidth, const LineMeasure& width) {
    std::vector<size_t> ends;
    for (size_t i = 0; i < line.size();) {
        utf8::next(line, i);
        ends.push_back(i);
    }
    size_t fitting = 0;  // characters known to fit
    size_t tooMany = ends.size();
    while (fitting + 1 < tooMany) {
        const size_t middle = (fitting + tooMany) / 2;
        if (width(line.substr(0, ends[middle - 1])) <= maxWidth) {
            fitting = middle;
        } else {
            tooMany = middle;
        }
    }
    return line.substr(0, fitting > 0 ? ends[fitting - 1] : 0);
}

// Fonts draw a tab as a missing-glyph box.
std::string expandTabs(const std::string& text) {
    std::string expanded;
    for (char c : text) {
        expanded += c == '\t' ? std::string(kSpacesPerTab, ' ') : std::string(1, c);
    }
    return expanded;
}

std::vector<std::string> splitParagraphs(const std::string& text) {
    std::vector<std::string> paragraphs;
    size_t start = 0;
    // Empty pieces are kept: "a\n\nb" gives "a", "" and "b", and a final newline adds an empty
    // paragraph at the end.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        paragraphs.push_back(text.substr(start, end - start));
    }
    paragraphs.push_back(text.substr(start));
    return paragraphs;
}

// Draws `surface` (any format) tinted with `color` over `bitmap` at (x, y), "over" blending.
void composite(SDL_Surface* surface, const Color4B& color, int x, int y, TextBitmap& bitmap) {
    // The fixed byte order R, G, B, A puts alpha at offset 3 whatever the source format. If the
    // conversion fails, nothing is drawn.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        return;
    }
    SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h; ++row) {
        const int dy = y + row;
        if (dy < 0 || dy >= bitmap.height) {
            continue;
        }
        // Rows lie pitch bytes apart, which can be more than four times the width.
        const auto* src = static_cast<const unsigned char*>(rgba->pixels) + size_t(row) * size_t(rgba->pitch);
        for (int col = 0; col < rgba->w; ++col) {
            const int dx = x + col;
            if (dx < 0 || dx >= bitmap.width) {
                continue;
            }
            // Only the alpha of the source is read, as coverage; the colour comes entirely from
            // the tint.
            const float a = float(src[col * 4 + 3]) * float(color.a) / (255.0f * 255.0f);
            if (a <= 0) {
                continue;
            }
            unsigned char* dst = bitmap.rgba.data() + (size_t(dy) * size_t(bitmap.width) + size_t(dx)) * 4;
            const float da = dst[3] / 255.0f;
            const float outA = a + da * (1 - a);
            const unsigned char channels[3] = {color.r, color.g, color.b};
            for (int k = 0; k < 3; ++k) {
                // The bitmap holds colour not multiplied by alpha, hence the division by outA,
                // which is above 0 because a is. White at a = 0.2 over opaque black gives outA 1
                // and channels of 51.
                dst[k] = static_cast<unsigned char>((channels[k] * a + dst[k] * da * (1 - a)) / outA + 0.5f);
            }
            dst[3] = static_cast<unsigned char>(outA * 255 + 0.5f);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

}  // namespace

TextLayout TextMeasurer::measure(const std::string& text, const TextStyle& style) {
    TextLayout layout;
    const int outline = std::max(0, style.outlineWidth);
    TTF_Font* font = FontCache::getInstance()->getFont(style.fontFile, style.fontSize);
    if (!font) {
        layout.lines = splitParagraphs(text);
        layout.lineWidths.assign(layout.lines.size(), 0);
        return layout;
    }
    const LineMeasure width(font, outline);
    const std::string language = Device::getLanguageCode();
    layout.lineHeight = TTF_FontHeight(font) + 2 * outline;
    const size_t maxLines = layout.lineHeight > 0 ? size_t(kMaxPictureSide / layout.lineHeight) : 0;
    for (const std::string& paragraph : splitParagraphs(expandTabs(utf8::valid(text)))) {
        if (layout.lines.size() >= maxLines) {
            break;
        }
        if (style.maxLineWidth > 0) {
            wrapParagraph(paragraph, style.maxLineWidth, width, language, maxLines, layout.lines);
        } else {
            layout.lines.push_back(paragraph);
        }
    }
    for (std::string& line : layout.lines) {
        int lineWidth = width(line);
        if (lineWidth > kMaxPictureSide) {
            line = cutToWidth(line, kMaxPictureSide, width);
            lineWidth = width(line);
        }
        layout.lineWidths.push_back(lineWidth);
        layout.width = std::max(layout.width, lineWidth);
    }
    layout.height = layout.lineHeight * int(layout.lines.size());
    return layout;
}

TextBitmap TextMeasurer::render(const TextLayout& layout, const TextStyle& style, TextAlignment alignment,
                                const Color4B& fill, const Color4B& outline) {
    TextBitmap bitmap;
    const int outlineWidth = std::max(0, style.outlineWidth);
    FontCache* fonts = FontCache::getInstance();
    if (!fonts->getFont(style.fontFile, style.fontSize) || layout.width <= 0 || layout.height <= 0) {
        return bitmap;
    }
    bitmap.width = layout.width;
    bitmap.height = layout.height;
    // Starts fully transparent, so the first colour drawn on a pixel is stored unmixed.
    bitmap.rgba.assign(size_t(bitmap.width) * size_t(bitmap.height) * 4, 0);
    // Lines lie in bands of their own, so all outlines can go first and then all fills: the one face
    // changes its outline twice per text, not twice per line.
    const auto drawLines = [&](TTF_Font* font, const Color4B& colour, int inset) {
        const SDL_Color white{255, 255, 255, 255};
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            const std::string& line = layout.lines[i];
            if (line.empty()) {
                continue;
            }
            const int lineWidth = i < layout.lineWidths.size() ? layout.lineWidths[i] : 0;
            // In a bitmap 200 wide, a line of 120 starts at 0, 40 or 80 for left, centre or right.
            const int x = alignment == TextAlignment::LEFT     ? 0
                          : alignment == TextAlignment::CENTER ? (bitmap.width - lineWidth) / 2
                                                               : bitmap.width - lineWidth;
            const int y = int(i) * layout.lineHeight;
            if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.c_str(), white)) {
                composite(surface, colour, x + inset, y + inset, bitmap);
                SDL_FreeSurface(surface);
            }
        }
    };
    // The outline pass must finish before the fill font is requested, because that request sets
    // the same face back to outline 0.
    if (outlineWidth > 0) {
        if (TTF_Font* outlineFont = fonts->getFont(style.fontFile, style.fontSize, outlineWidth)) {
            drawLines(outlineFont, outline, 0);
        }
    }
    if (TTF_Font* fillFont = fonts->getFont(style.fontFile, style.fontSize)) {
        // Outlined glyphs reach outlineWidth further on each side, so the fill moves right and
        // down by that much to sit in their middle.
        drawLines(fillFont, fill, outlineWidth);
    }
    return bitmap;
}

}  // namespace engine
