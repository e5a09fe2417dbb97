/*
 * Wraps the utfcpp library behind std::string and byte indices. The stepping functions and
 * append() use its unchecked calls, which test neither bounds nor bytes, so text from outside has
 * to pass through valid() before it is stepped through.
 */
#include "engine/text/Utf8.h"

#include <utf8.h>

#include <iterator>

namespace engine::utf8 {

std::string valid(const std::string& text) {
    if (::utf8::is_valid(text.begin(), text.end())) {
        return text;
    }
    std::string out;
    out.reserve(text.size());
    ::utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(out), 0xFFFD);
    return out;
}

bool isValid(const std::string& text) {
    return ::utf8::is_valid(text.begin(), text.end());
}

char32_t next(const std::string& validText, size_t& i) {
    auto it = validText.begin() + static_cast<std::ptrdiff_t>(i);
    const char32_t codePoint = ::utf8::unchecked::next(it);
    i = static_cast<size_t>(it - validText.begin());
    return codePoint;
}

size_t previousStart(const std::string& validText, size_t i) {
    if (i == 0) {
        return 0;
    }
    // Goes back over continuation bytes to the lead byte: in "aé", three bytes long, i = 3 gives
    // 1.
    auto it = validText.begin() + static_cast<std::ptrdiff_t>(i);
    ::utf8::unchecked::prior(it);
    return static_cast<size_t>(it - validText.begin());
}

void append(std::string& out, char32_t codePoint) {
    ::utf8::unchecked::append(static_cast<uint32_t>(codePoint), std::back_inserter(out));
}

}  // namespace engine::utf8
