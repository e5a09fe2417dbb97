#include "engine/base/SipHash.h"

namespace engine {

namespace {

uint64_t littleEndian64(const uint8_t* bytes, size_t count = 8) {
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        value |= uint64_t(bytes[i]) << (8 * i);
    }
    return value;
}

uint64_t rotate(uint64_t x, int bits) {
    return (x << bits) | (x >> (64 - bits));
}

struct State {
    uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = rotate(v1, 13) ^ v0;
        v0 = rotate(v0, 32);
        v2 += v3;
        v3 = rotate(v3, 16) ^ v2;
        v0 += v3;
        v3 = rotate(v3, 21) ^ v0;
        v2 += v1;
        v1 = rotate(v1, 17) ^ v2;
        v2 = rotate(v2, 32);
    }
    void compress(uint64_t word) {
        v3 ^= word;
        round();
        round();
        v0 ^= word;
    }
};

}  // namespace

uint64_t sipHash24(const SipHashKey& key, const void* data, size_t size) {
    const uint64_t k0 = littleEndian64(key.data());
    const uint64_t k1 = littleEndian64(key.data() + 8);
    State s{k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull,
            k1 ^ 0x7465646279746573ull};
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t whole = size - size % 8;
    for (size_t at = 0; at < whole; at += 8) {
        s.compress(littleEndian64(bytes + at));
    }
    // The last word holds the remaining bytes and, in its top byte, the length.
    s.compress(littleEndian64(bytes + whole, size % 8) | (uint64_t(size & 0xff) << 56));
    s.v2 ^= 0xff;
    for (int i = 0; i < 4; ++i) {
        s.round();
    }
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace engine
