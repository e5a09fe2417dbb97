#pragma once

#include <string>
#include <vector>

namespace engine {

// How a text is drawn: font file (through the search paths), size in pixels, outline thickness in
// pixels, and the widest a line may be (0: no limit; lines then break only at '\n').
struct TextStyle {
    std::string fontFile;
    int fontSize = 0;
    int outlineWidth = 0;
    int maxLineWidth = 0;
};

// A measured text, in pixels. Each line's box includes the outline on both sides.
struct TextLayout {
    std::vector<std::string> lines;
    std::vector<int> lineWidths;
    int lineHeight = 0;
    int width = 0;   // widest line
    int height = 0;  // lineHeight * lines
};

enum class TextAlignment { LEFT, CENTER, RIGHT };

// RGBA8 pixels, rows top to bottom.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

}  // namespace engine
