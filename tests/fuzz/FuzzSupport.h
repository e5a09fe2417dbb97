#pragma once

// What every fuzz target shares: a failed property stops the run with the input that broke it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bvfuzz {

inline void require(bool condition, const char* what, const std::string& input) {
    if (!condition) {
        std::fprintf(stderr, "property failed: %s\ninput (%zu bytes): %.*s\n", what, input.size(),
                     int(input.size() > 2000 ? 2000 : input.size()), input.c_str());
        std::abort();
    }
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace bvfuzz
