#pragma once

#include <algorithm>
#include <cmath>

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

// Whole pixels of a surface, origin at its top left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// Where a picture of a fixed shape goes on a surface of any shape: as large as fits, centred, the
// rest left as bars on two sides. A surface of the picture's own shape is filled exactly.
inline PixelRect letterbox(const Size& shape, int surfaceWidth, int surfaceHeight) {
    if (surfaceWidth <= 0 || surfaceHeight <= 0) {
        return PixelRect{};
    }
    if (shape.width <= 0 || shape.height <= 0) {
        return PixelRect{0, 0, surfaceWidth, surfaceHeight};
    }
    const double scale = std::min(surfaceWidth / double(shape.width), surfaceHeight / double(shape.height));
    const int width = std::clamp(int(std::lround(shape.width * scale)), 1, surfaceWidth);
    const int height = std::clamp(int(std::lround(shape.height * scale)), 1, surfaceHeight);
    return PixelRect{(surfaceWidth - width) / 2, (surfaceHeight - height) / 2, width, height};
}

// The part of a desktop window a design of `shape` is fitted to: all of it when the window is at least
// as tall for its width as the design (the width fills, a taller window shows more of the design's
// height), else the design's own shape at the window's full height, centred, with bars beside it. A
// window wider than the design by less than a pixel counts as of its shape. No shape: all of it.
inline PixelRect notWiderThan(const Size& shape, int surfaceWidth, int surfaceHeight) {
    const PixelRect fitted = letterbox(shape, surfaceWidth, surfaceHeight);
    return fitted.width < surfaceWidth ? fitted : PixelRect{0, 0, surfaceWidth, surfaceHeight};
}

}  // namespace engine
