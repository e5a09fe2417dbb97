#pragma once

#include <string>

#include "engine/scene/Node.h"

// White text on a black box that removes itself a while after it enters the screen. It takes no
// touches.
class MessageToast : public engine::Node {
public:
    static constexpr float kDefaultDuration = 4.0f;
    static constexpr float kFontSize = 46;
    // Fractions of the window width at which the text wraps, and of the text the box covers.
    static constexpr float kMaxWidthFraction = 0.6f;
    static constexpr float kBoxScale = 1.2f;

    static MessageToast* create();

    // Builds text and box centred on the toast's origin; replaces nothing built before.
    void setData(const std::string& text, float duration);
    float getDuration() const { return _duration; }

    void onEnter() override;

private:
    MessageToast() = default;

    float _duration = kDefaultDuration;
};
