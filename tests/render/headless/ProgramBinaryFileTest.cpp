#include "engine/renderer/gl/ProgramBinaryFile.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::gl {
namespace {

const SipHashKey kKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const std::string kIdentity = std::string("Mesa\nllvmpipe\n4.5") + '\0' + "vertex" + '\0' + "fragment";

TEST(ProgramBinaryFileTest, AFileReadsBackOnlyWithItsKeyAndIdentityAndWhole) {
    const ProgramBinaryFile::Binary binary{0x875f, std::string("driver\0bytes", 12)};
    const std::string file = ProgramBinaryFile::compose(kKey, kIdentity, binary);
    const auto read = ProgramBinaryFile::parse(kKey, kIdentity, file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->format, binary.format);
    EXPECT_EQ(read->bytes, binary.bytes);

    SipHashKey otherKey = kKey;
    otherKey[0] ^= 1;
    EXPECT_FALSE(ProgramBinaryFile::parse(otherKey, kIdentity, file)) << "another player's";
    EXPECT_FALSE(ProgramBinaryFile::parse(kKey, kIdentity + "x", file)) << "another program's";
    for (size_t at = 0; at < file.size(); ++at) {
        std::string changed = file;
        changed[at] = char(changed[at] ^ 0x20);
        EXPECT_FALSE(ProgramBinaryFile::parse(kKey, kIdentity, changed)) << "byte " << at << " changed";
    }
    for (size_t size = 0; size < file.size(); ++size) {
        EXPECT_FALSE(ProgramBinaryFile::parse(kKey, kIdentity, file.substr(0, size))) << "cut to " << size;
    }
    EXPECT_FALSE(ProgramBinaryFile::parse(kKey, kIdentity, file + '\0')) << "grown";
}

TEST(ProgramBinaryFileTest, AFileLargerThanAnyProgramIsRefusedUnread) {
    const ProgramBinaryFile::Binary huge{1, std::string(ProgramBinaryFile::kMaxSize, 'b')};
    EXPECT_FALSE(
        ProgramBinaryFile::parse(kKey, kIdentity, ProgramBinaryFile::compose(kKey, kIdentity, huge)));
}

}  // namespace
}  // namespace engine::gl
