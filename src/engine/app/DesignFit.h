#pragma once

#include "engine/base/Types.h"

namespace engine {

// The width-filling rule: the design width spans the frame's width, the height follows the frame's
// shape, and y grows upward from the frame's lower edge. The frame may be measured in any unit
// (device pixels, window coordinates); only its shape and the point's place in it matter.
struct DesignFit {
    static constexpr float kDesignWidth = 750;

    Size frame;
    float designWidth = kDesignWidth;

    float unitsPerFramePoint() const { return frame.width > 0 ? designWidth / frame.width : 1; }
    Size designSize() const {
        return Size(designWidth, frame.width > 0 ? designWidth * frame.height / frame.width : frame.height);
    }
    // A point of the frame (origin at its top left) in design units (origin at the lower left).
    Vec2 toDesign(const Vec2& point) const {
        if (frame.width <= 0) {
            return point;
        }
        const float units = unitsPerFramePoint();
        return Vec2(point.x * units, designSize().height - point.y * units);
    }
};

}  // namespace engine
