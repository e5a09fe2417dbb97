#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"

// Stateless helpers: numbers and times as display text, angles, splitting, and the translation tool.
class RHTools {
public:
    RHTools() = delete;

    // Decimal text, with "0"s put in front until it is `width` long (width <= 0: none).
    static std::string rhIntToStr(int value, int width);
    static std::string rhLongToStr(int64_t value, int width);
    // 2^level, shortened with a unit letter from level 14 on (16K, 1M, 32G, ...).
    static std::string rhLevelToNumStr(int level);
    // Fixed-point text with `decimals` decimals (a negative count counts as 0).
    static std::string rhFloatToStr(float value, int decimals);
    // mm:ss below an hour, hh:mm:ss from then on (hours not wrapped).
    static std::string rhTimeToStr(int seconds);
    static int rhDaysFrom1970();
    static float rhAngleToRadian(float degrees);
    // Degrees from straight up to the vector from -> to: positive to the right, negative to the left.
    static float rhRotateAngle(const engine::Vec2& from, const engine::Vec2& to);
    // Decimal digits of values >= 1; 0 for 0 and below.
    static int rhDigitCount(int value);
    // Pieces between separators; no piece for an empty text or after a trailing separator. An empty
    // separator gives the whole text as one piece.
    static std::vector<std::string> rhSplit(const std::string& text, const std::string& separator);
    // Turns a comma-separated translation table (first column: a text of the loaded string table) into
    // the seven per-language string files in the writable directory.
    static void rhGameInfoHandle(const std::string& path);
};
