#pragma once

#include <string>

namespace engine::utf8 {

// The project's one UTF-8 decoder. Texts from outside (string files, the Java side, saved data) may
// hold bytes that are not UTF-8; each malformed sequence (a stray or cut-short byte run, an overlong
// form, a surrogate, a value past U+10FFFF) becomes one U+FFFD. Valid text comes back unchanged.
std::string valid(const std::string& text);
bool isValid(const std::string& text);

// Stepping through text that is valid (as valid() returns it): the code point starting at byte i,
// with i moved past it; and the byte where the character ending before byte i starts.
char32_t next(const std::string& validText, size_t& i);
size_t previousStart(const std::string& validText, size_t i);

// Appends a code point (a Unicode scalar value) as UTF-8.
void append(std::string& out, char32_t codePoint);

}  // namespace engine::utf8
