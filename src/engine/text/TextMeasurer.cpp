#include "engine/text/TextMeasurer.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/text/FontCache.h"

namespace engine {

namespace {

constexpr size_t kSpacesPerTab = 4;

// One UTF-8 character starting at `i`: its byte length and code point.
size_t decode(const std::string& text, size_t i, char32_t& codePoint) {
    const auto byte = static_cast<unsigned char>(text[i]);
    size_t length = byte < 0x80           ? 1
                    : (byte >> 5) == 0x6  ? 2
                    : (byte >> 4) == 0xE  ? 3
                    : (byte >> 3) == 0x1E ? 4
                                          : 1;
    if (i + length > text.size()) {
        length = 1;
    }
    codePoint = length == 1 ? byte : byte & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) {
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    return length;
}

bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that must not begin a line; it stays with the character before it.
bool isClosingPunctuation(char32_t c) {
    static const char32_t marks[] = {U'，', U'。', U'、', U'；', U'：', U'！', U'？', U'）', U'》',
                                     U'」', U'』', U'”',  U'’',  U'…',  U'．', U'】', U'!',  U',',
                                     U'.',  U'?',  U':',  U';',  U')',  U']',  U'%'};
    return std::find(std::begin(marks), std::end(marks), c) != std::end(marks);
}

// Pieces of a paragraph between which a line may break; spaces stay at the end of their piece.
std::vector<std::string> breakUnits(const std::string& paragraph) {
    std::vector<std::string> units;
    bool open = false;  // the last unit may still grow (a word, or a CJK character taking punctuation)
    bool inSpaces = false;
    for (size_t i = 0; i < paragraph.size();) {
        char32_t c = 0;
        const size_t length = decode(paragraph, i, c);
        const std::string character = paragraph.substr(i, length);
        i += length;
        if (c == U' ') {
            if (units.empty()) {
                units.emplace_back();
            }
            units.back() += character;
            inSpaces = true;
            open = false;
        } else if (isCjk(c) && !(isClosingPunctuation(c) && !units.empty() && !inSpaces)) {
            units.push_back(character);
            inSpaces = false;
            open = false;
        } else if (open && !inSpaces) {
            units.back() += character;
            open = !isCjk(c);
        } else if (isClosingPunctuation(c) && !units.empty() && !inSpaces) {
            units.back() += character;
        } else {
            units.push_back(character);
            inSpaces = false;
            open = !isCjk(c);
        }
    }
    return units;
}

size_t lastCharacterStart(const std::string& text) {
    size_t i = text.size();
    while (i > 0 && (static_cast<unsigned char>(text[--i]) & 0xC0) == 0x80) {
    }
    return i;
}

std::string withoutTrailingSpaces(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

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

// Greedy wrapping; a unit wider than a whole line is cut between characters.
void wrapParagraph(const std::string& paragraph, int maxWidth, const LineMeasure& width,
                   std::vector<std::string>& lines) {
    std::string line;
    const auto pushLine = [&lines, &line]() {
        lines.push_back(withoutTrailingSpaces(line));
        line.clear();
    };
    for (const std::string& unit : breakUnits(paragraph)) {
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
        for (size_t i = 0; i < unit.size();) {
            char32_t c = 0;
            const size_t length = decode(unit, i, c);
            const std::string character = unit.substr(i, length);
            i += length;
            if (!withoutTrailingSpaces(line).empty() &&
                width(withoutTrailingSpaces(line + character)) > maxWidth) {
                // Closing punctuation takes the character before it along to the new line.
                const size_t last = lastCharacterStart(line);
                std::string carried = isClosingPunctuation(c) && last > 0 ? line.substr(last) : "";
                line.resize(line.size() - carried.size());
                pushLine();
                line = std::move(carried);
            }
            line += character;
        }
    }
    pushLine();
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
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        paragraphs.push_back(text.substr(start, end - start));
    }
    paragraphs.push_back(text.substr(start));
    return paragraphs;
}

// Draws `surface` (any format) tinted with `color` over `bitmap` at (x, y), "over" blending.
void composite(SDL_Surface* surface, const Color4B& color, int x, int y, TextBitmap& bitmap) {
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
        const auto* src = static_cast<const unsigned char*>(rgba->pixels) + size_t(row) * size_t(rgba->pitch);
        for (int col = 0; col < rgba->w; ++col) {
            const int dx = x + col;
            if (dx < 0 || dx >= bitmap.width) {
                continue;
            }
            const float a = float(src[col * 4 + 3]) * float(color.a) / (255.0f * 255.0f);
            if (a <= 0) {
                continue;
            }
            unsigned char* dst = bitmap.rgba.data() + (size_t(dy) * size_t(bitmap.width) + size_t(dx)) * 4;
            const float da = dst[3] / 255.0f;
            const float outA = a + da * (1 - a);
            const unsigned char channels[3] = {color.r, color.g, color.b};
            for (int k = 0; k < 3; ++k) {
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
    for (const std::string& paragraph : splitParagraphs(expandTabs(text))) {
        if (style.maxLineWidth > 0) {
            wrapParagraph(paragraph, style.maxLineWidth, width, layout.lines);
        } else {
            layout.lines.push_back(paragraph);
        }
    }
    layout.lineHeight = TTF_FontHeight(font) + 2 * outline;
    for (const std::string& line : layout.lines) {
        layout.lineWidths.push_back(width(line));
        layout.width = std::max(layout.width, layout.lineWidths.back());
    }
    layout.height = layout.lineHeight * int(layout.lines.size());
    return layout;
}

TextBitmap TextMeasurer::render(const TextLayout& layout, const TextStyle& style, TextAlignment alignment,
                                const Color4B& fill, const Color4B& outline) {
    TextBitmap bitmap;
    const int outlineWidth = std::max(0, style.outlineWidth);
    FontCache* fonts = FontCache::getInstance();
    TTF_Font* fillFont = fonts->getFont(style.fontFile, style.fontSize);
    TTF_Font* outlineFont =
        outlineWidth > 0 ? fonts->getFont(style.fontFile, style.fontSize, outlineWidth) : nullptr;
    if (!fillFont || layout.width <= 0 || layout.height <= 0) {
        return bitmap;
    }
    bitmap.width = layout.width;
    bitmap.height = layout.height;
    bitmap.rgba.assign(size_t(bitmap.width) * size_t(bitmap.height) * 4, 0);
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const std::string& line = layout.lines[i];
        if (line.empty()) {
            continue;
        }
        const int lineWidth = i < layout.lineWidths.size() ? layout.lineWidths[i] : 0;
        const int x = alignment == TextAlignment::LEFT     ? 0
                      : alignment == TextAlignment::CENTER ? (bitmap.width - lineWidth) / 2
                                                           : bitmap.width - lineWidth;
        const int y = int(i) * layout.lineHeight;
        if (outlineFont) {
            if (SDL_Surface* surface = TTF_RenderUTF8_Blended(outlineFont, line.c_str(), white)) {
                composite(surface, outline, x, y, bitmap);
                SDL_FreeSurface(surface);
            }
        }
        if (SDL_Surface* surface = TTF_RenderUTF8_Blended(fillFont, line.c_str(), white)) {
            composite(surface, fill, x + outlineWidth, y + outlineWidth, bitmap);
            SDL_FreeSurface(surface);
        }
    }
    return bitmap;
}

}  // namespace engine
