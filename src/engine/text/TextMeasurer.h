#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/text/TextLayout.h"

namespace engine {

// Lays out UTF-8 text: explicit '\n' lines, then word wrapping at the maximum line width (breaks
// at spaces and between CJK characters; a word wider than the line is broken between characters).
// A tab is laid out as four spaces. A missing font measures as zero. Whatever its length (a string
// table's, the Java side's), a text is laid out no larger than kMaxPictureSide pixels a side: lines
// past that height are dropped and lines past that width cut between characters.
class TextMeasurer {
public:
    // Fits with its ring into a texture of 2048 a side, which every GPU takes, and holds many lines of
    // the widest screen.
    static constexpr int kMaxPictureSide = 2000;

    static TextLayout measure(const std::string& text, const TextStyle& style);
    // The laid-out lines in `fill`, with an outline of `outline` colour when the style has one.
    // An empty bitmap when the font is missing or the text is empty.
    static TextBitmap render(const TextLayout& layout, const TextStyle& style, TextAlignment alignment,
                             const Color4B& fill, const Color4B& outline);
};

}  // namespace engine
