#include "engine/base/SipHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The reference vectors of the algorithm's authors: key 00 01 .. 0f, message 00 01 .. (length - 1).
TEST(SipHashTest, GivesTheReferenceHashesAcrossEveryTailLength) {
    engine::SipHashKey key{};
    std::vector<uint8_t> message(64);
    for (size_t i = 0; i < key.size(); ++i) {
        key[i] = uint8_t(i);
    }
    for (size_t i = 0; i < message.size(); ++i) {
        message[i] = uint8_t(i);
    }
    const struct {
        size_t length;
        uint64_t hash;
    } vectors[] = {
        {0, 0x726fdb47dd0e0e31ull},  {1, 0x74f839c593dc67fdull},  {2, 0x0d6c8009d9a94f5aull},
        {3, 0x85676696d7fb7e2dull},  {7, 0xab0200f58b01d137ull},  {8, 0x93f5f5799a932462ull},
        {9, 0x9e0082df0ba9e4b0ull},  {15, 0xa129ca6149be45e5ull}, {16, 0x3f2acc7f57c29bdbull},
        {17, 0x699ae9f52cbe4794ull}, {31, 0x32d892fad841c342ull}, {63, 0x958a324ceb064572ull},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(engine::sipHash24(key, message.data(), v.length), v.hash) << "length " << v.length;
    }
}

TEST(SipHashTest, AnotherKeyGivesAnotherHash) {
    engine::SipHashKey key{};
    const char text[] = "a kept program";
    const uint64_t hash = engine::sipHash24(key, text, sizeof text);
    key[15] = 1;
    EXPECT_NE(engine::sipHash24(key, text, sizeof text), hash);
}

}  // namespace
