#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

// SipHash-2-4 (Aumasson and Bernstein, 2012): a keyed hash of 64 bits. Without the key nobody can make
// the hash of a text they chose, so a file carrying it was written by whoever holds the key.
using SipHashKey = std::array<uint8_t, 16>;
uint64_t sipHash24(const SipHashKey& key, const void* data, size_t size);

}  // namespace engine
