#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace engine::jni {

// Java strings are UTF-16; the game's texts are real UTF-8 (not the JVM's modified UTF-8, which writes
// NUL as two bytes and a supplementary character as two three-byte surrogates). What cannot be converted
// (an unpaired surrogate; bytes that are not UTF-8, overlong or cut short) becomes U+FFFD.
std::string utf16ToUtf8(const jchar* units, size_t count);
std::vector<jchar> utf8ToUtf16(const std::string& text);

}  // namespace engine::jni
