/*
 * Builds text labels through one chain of calls: the shorter forms fill in the default size or
 * white and end in createLabelWithFontSizeAndColor, where the label is made. The outlined form
 * takes its label from there too and adds the outline afterwards. No state is kept between calls.
 */
#include "toolkit/RHLabelUtils.h"

#include "engine/nodes/Label.h"

namespace {
const engine::Color4B kWhite(255, 255, 255, 255);
}  // namespace

engine::Label* RHLabelUtils::createLabel(const std::string& text, const std::string& fontFile) {
    return createLabelWithFontSizeAndColor(text, kDefaultFontSize, kWhite, fontFile);
}

engine::Label* RHLabelUtils::createLabelWithFontSize(const std::string& text, float fontSize,
                                                     const std::string& fontFile) {
    return createLabelWithFontSizeAndColor(text, fontSize, kWhite, fontFile);
}

engine::Label* RHLabelUtils::createLabelWithFontSizeAndColor(const std::string& text, float fontSize,
                                                             const engine::Color4B& textColor,
                                                             const std::string& fontFile) {
    // An empty font file is replaced only here, so the other functions pass theirs on unchanged.
    engine::Label* label =
        engine::Label::createWithTTF(text, fontFile.empty() ? getDefaultFontFile() : fontFile, fontSize);
    // A failed creation skips the colour and hands null to the caller, who has to check for it.
    if (label != nullptr) {
        label->setTextColor(textColor);
    }
    return label;
}

engine::Label* RHLabelUtils::createLabelWithSizeColorAndOutline(const std::string& text, float fontSize,
                                                                const engine::Color4B& textColor,
                                                                int outlineSize,
                                                                const engine::Color4B& outlineColor,
                                                                const std::string& fontFile) {
    engine::Label* label = createLabelWithFontSizeAndColor(text, fontSize, textColor, fontFile);
    // Null can come through from the creating function, so it is tested again before the outline
    // is set.
    if (label != nullptr && outlineSize >= 1) {
        label->enableOutline(outlineColor, outlineSize);
    }
    return label;
}

std::string RHLabelUtils::getDefaultFontFile() {
    return "fonts/roundhand.ttf";
}
