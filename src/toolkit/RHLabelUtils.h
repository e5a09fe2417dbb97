#pragma once

#include <string>

#include "engine/base/Types.h"

namespace engine {
class Label;
}

// Text labels in the game's TrueType font. Every function returns a new, unowned label; an empty font
// file means the default font.
class RHLabelUtils {
public:
    static engine::Label* createLabel(const std::string& text, const std::string& fontFile = "");
    static engine::Label* createLabelWithFontSize(const std::string& text, float fontSize,
                                                  const std::string& fontFile = "");
    static engine::Label* createLabelWithFontSizeAndColor(const std::string& text, float fontSize,
                                                          const engine::Color4B& textColor,
                                                          const std::string& fontFile = "");
    // An outline size below 1 gives no outline.
    static engine::Label* createLabelWithSizeColorAndOutline(const std::string& text, float fontSize,
                                                             const engine::Color4B& textColor,
                                                             int outlineSize,
                                                             const engine::Color4B& outlineColor,
                                                             const std::string& fontFile = "");
    static std::string getDefaultFontFile();

    static constexpr float kDefaultFontSize = 32;

    RHLabelUtils() = delete;
};
