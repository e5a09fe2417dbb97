/*
 * Collects changed rectangles and keeps the list short and free of overlaps. Each accepted
 * rectangle is appended and merged with those it overlaps; if the list is then over the limit, the
 * cheapest pair is joined. Once the region is whole the list stays empty and further rectangles
 * are ignored until clear() or an assignment.
 */
#include "engine/renderer/DamageRegion.h"

#include <algorithm>

namespace engine {

namespace {

float area(const Rect& r) {
    return r.size.width * r.size.height;
}

}  // namespace

Rect unionOf(const Rect& a, const Rect& b) {
    const float minX = std::min(a.getMinX(), b.getMinX());
    const float minY = std::min(a.getMinY(), b.getMinY());
    return Rect(minX, minY, std::max(a.getMaxX(), b.getMaxX()) - minX,
                std::max(a.getMaxY(), b.getMaxY()) - minY);
}

Rect intersectionOf(const Rect& a, const Rect& b) {
    const float minX = std::max(a.getMinX(), b.getMinX());
    const float minY = std::max(a.getMinY(), b.getMinY());
    const float maxX = std::min(a.getMaxX(), b.getMaxX());
    const float maxY = std::min(a.getMaxY(), b.getMaxY());
    // Rectangles that lie apart give a negative extent, which is clamped to zero.
    return Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap and stay
// separate.
bool overlap(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

DamageRegion::DamageRegion() {
    // One slot above the limit, because add() appends the new rectangle before it joins any.
    _rects.reserve(kMaxRects + 1);
}

// Goes through the default constructor so that the copy reserves the same room.
DamageRegion::DamageRegion(const DamageRegion& other) : DamageRegion() {
    *this = other;
}

DamageRegion& DamageRegion::operator=(const DamageRegion& other) {
    if (this != &other) {
        _rects.assign(other._rects.begin(), other._rects.end());
        _whole = other._whole;
    }
    return *this;
}

void DamageRegion::clear() {
    _rects.clear();
    _whole = false;
}

void DamageRegion::setWhole() {
    _rects.clear();
    _whole = true;
}

void DamageRegion::add(const Rect& rect) {
    if (_whole || rect.size.width <= 0 || rect.size.height <= 0) {
        return;
    }
    _rects.push_back(rect);
    joinOverlapping();
    // The list held at most kMaxRects before this call, so joining one pair is enough.
    if (_rects.size() > kMaxRects) {
        joinCheapestPair();
    }
}

void DamageRegion::add(const DamageRegion& other) {
    if (other._whole) {
        setWhole();
        return;
    }
    for (const Rect& rect : other._rects) {
        add(rect);
    }
}

void DamageRegion::joinOverlapping() {
    // The newest rectangle is the only one that can overlap another; a join can make it meet more.
    bool joined = true;
    while (joined) {
        joined = false;
        Rect& last = _rects.back();
        // Spans 0-10 and 20-30 with a new 5-25 first become 0-25, which now meets 20-30 and ends
        // as 0-30. The erase invalidates `last`, so the scan must stop and start over.
        for (size_t i = 0; i + 1 < _rects.size(); ++i) {
            if (overlap(_rects[i], last)) {
                last = unionOf(_rects[i], last);
                _rects.erase(_rects.begin() + static_cast<std::ptrdiff_t>(i));
                joined = true;
                break;
            }
        }
    }
}

void DamageRegion::joinCheapestPair() {
    size_t bestA = 0;
    size_t bestB = 1;
    // Negative means no pair measured yet; disjoint rectangles never cover more than their union.
    float bestGrowth = -1;
    for (size_t a = 0; a < _rects.size(); ++a) {
        for (size_t b = a + 1; b < _rects.size(); ++b) {
            const float growth = area(unionOf(_rects[a], _rects[b])) - area(_rects[a]) - area(_rects[b]);
            if (bestGrowth < 0 || growth < bestGrowth) {
                bestGrowth = growth;
                bestA = a;
                bestB = b;
            }
        }
    }
    const Rect joined = unionOf(_rects[bestA], _rects[bestB]);
    // bestB is the larger index, so erasing it first keeps bestA valid.
    _rects.erase(_rects.begin() + static_cast<std::ptrdiff_t>(bestB));
    _rects.erase(_rects.begin() + static_cast<std::ptrdiff_t>(bestA));
    _rects.push_back(joined);
    // The joined rectangle may now cover part of a third one.
    joinOverlapping();
}

}  // namespace engine
