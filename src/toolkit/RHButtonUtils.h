#pragma once

#include <string>

#include "engine/base/Types.h"

namespace engine {
class MenuItemImage;
class MenuItemLabel;
}  // namespace engine

// Buttons made of sprite frames of sheets that are already loaded. Every function returns a new,
// unowned menu item; the caller attaches the press callback. An empty optional frame or text means
// that element is not made; an empty font file means the default font.
//
// Font scale: the label's font size is the button's height times it. Icon scale: the icon's height
// becomes the button's height times it. Placements are fractions of the button's width and height
// from its lower-left corner.
class RHButtonUtils {
public:
    // The tag of the one label of the normal, scale, colour-scale and nine-slice buttons.
    static constexpr int kButtonLabelTag = 1046801;
    static constexpr float kPressedScale = 0.9f;

    // Pressed: the background with the flash frame laid over everything on it.
    static engine::MenuItemImage* createFlashBtn(const std::string& backgroundFrame,
                                                 const std::string& flashFrame,
                                                 const std::string& disabledFrame);
    static engine::MenuItemImage* createFlashBtnWithLabel(const std::string& backgroundFrame,
                                                          const std::string& flashFrame,
                                                          const std::string& text, float fontScale,
                                                          const engine::Color4B& textColor, int outlineSize,
                                                          const engine::Color4B& outlineColor,
                                                          const engine::Vec2& labelPlacement,
                                                          const std::string& fontFile = "");
    static engine::MenuItemImage* createFlashBtnWithIcon(const std::string& backgroundFrame,
                                                         const std::string& flashFrame,
                                                         const std::string& iconFrame, float iconScale,
                                                         const engine::Vec2& iconPlacement);
    static engine::MenuItemImage* createFlashBtnWithIconLabel(
        const std::string& backgroundFrame, const std::string& flashFrame, const std::string& iconFrame,
        float iconScale, const engine::Vec2& iconPlacement, const std::string& text, float fontScale,
        const engine::Color4B& textColor, int outlineSize, const engine::Color4B& outlineColor,
        const engine::Vec2& labelPlacement, const std::string& fontFile = "");

    // Pressed: a different frame.
    static engine::MenuItemImage* createNormalBtn(const std::string& normalFrame,
                                                  const std::string& selectedFrame,
                                                  const std::string& disabledFrame);
    static engine::MenuItemImage* createNormalBtnWithLabel(const std::string& normalFrame,
                                                           const std::string& selectedFrame,
                                                           const std::string& text, float fontScale,
                                                           const engine::Color4B& textColor, int outlineSize,
                                                           const engine::Color4B& outlineColor,
                                                           const engine::Vec2& labelPlacement,
                                                           const std::string& fontFile = "");

    // Pressed: the same frame shrunk about its centre; a label stays its size.
    static engine::MenuItemImage* createScaleBtn(const std::string& frame, const std::string& disabledFrame);
    static engine::MenuItemImage* createScaleBtnWithLabel(const std::string& frame, const std::string& text,
                                                          float fontScale, const engine::Color4B& textColor,
                                                          int outlineSize,
                                                          const engine::Color4B& outlineColor,
                                                          const engine::Vec2& labelPlacement,
                                                          const std::string& fontFile = "");
    static engine::MenuItemImage* createColorScaleBtn(const std::string& frame, const engine::Color3B& tint,
                                                      const engine::Color3B& disabledTint);
    static engine::MenuItemImage* createColorScaleBtnWithLabel(
        const std::string& frame, const engine::Color3B& tint, const std::string& text, float fontScale,
        const engine::Color4B& textColor, int outlineSize, const engine::Color4B& outlineColor,
        const engine::Vec2& labelPlacement, const std::string& fontFile = "");

    // Nine-slice images stretched to `size`; the label's font size is absolute.
    static engine::MenuItemImage* create9SpriteBtn(const std::string& frame, const engine::Size& size,
                                                   const engine::Color3B& normalTint,
                                                   const engine::Color3B& selectedTint,
                                                   const engine::Color3B& disabledTint);
    static engine::MenuItemImage* create9SpriteBtnWithLabel(
        const std::string& frame, const engine::Size& size, const engine::Color3B& normalTint,
        const engine::Color3B& selectedTint, const std::string& text, float fontSize,
        const engine::Color4B& textColor, int outlineSize, const engine::Color4B& outlineColor,
        const engine::Vec2& labelPlacement, const std::string& fontFile = "");

    static engine::MenuItemLabel* createLabelBtn(const std::string& text, float fontSize,
                                                 const engine::Color4B& textColor, int outlineSize,
                                                 const engine::Color4B& outlineColor,
                                                 const std::string& fontFile = "");

    RHButtonUtils() = delete;
};
