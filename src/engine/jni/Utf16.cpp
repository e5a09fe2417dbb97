/*
 * Converts strings between UTF-16 code units and UTF-8 one code point at a time, joining or
 * splitting surrogate pairs on the way. The two directions share no state.
 */
#include "engine/jni/Utf16.h"

#include "engine/text/Utf8.h"

namespace engine::jni {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::string utf16ToUtf8(const jchar* units, size_t count) {
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char32_t c = units[i];
        if (isHighSurrogate(c) && i + 1 < count && isLowSurrogate(units[i + 1])) {
            // Each half carries ten bits above the 0x10000 offset: D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            c = kReplacement;
        }
        utf8::append(out, c);
    }
    return out;
}

std::vector<jchar> utf8ToUtf16(const std::string& text) {
    const std::string valid = utf8::valid(text);
    std::vector<jchar> units;
    // UTF-16 needs at most one unit per UTF-8 byte (four bytes make two units), so the byte count
    // is enough room.
    units.reserve(valid.size());
    for (size_t i = 0; i < valid.size();) {
        const char32_t c = utf8::next(valid, i);
        if (c >= 0x10000) {
            units.push_back(static_cast<jchar>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(c));
        }
    }
    return units;
}

}  // namespace engine::jni
