#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

// Where a frame differs from another, as a few rectangles in world units, or the whole view.
// Overlapping rectangles are joined, and past kMaxRects the two whose join grows the covered area
// least, so repainting stays a handful of scissored passes. Keeps its capacity: a steady frame
// allocates nothing.
class DamageRegion {
public:
    static constexpr size_t kMaxRects = 4;

    DamageRegion();
    DamageRegion(const DamageRegion& other);
    DamageRegion& operator=(const DamageRegion& other);

    void clear();
    void setWhole();
    // Empty rectangles are ignored.
    void add(const Rect& rect);
    void add(const DamageRegion& other);

    bool isWhole() const { return _whole; }
    bool isEmpty() const { return !_whole && _rects.empty(); }
    // Disjoint after joining; empty when whole.
    const std::vector<Rect>& getRects() const { return _rects; }

private:
    void joinOverlapping();
    void joinCheapestPair();

    std::vector<Rect> _rects;
    bool _whole = false;
};

// The smallest rectangle holding both.
Rect unionOf(const Rect& a, const Rect& b);
// Their common part; a rectangle of zero size when they do not meet.
Rect intersectionOf(const Rect& a, const Rect& b);
bool overlap(const Rect& a, const Rect& b);

}  // namespace engine
