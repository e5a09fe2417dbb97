// Feeds arbitrary bytes to the kept program reader as a file found in the cache folder. The first byte
// chooses: the bytes as they are, or the bytes signed with the player's key, which reaches the header
// and the identity behind the keyed hash. A file is taken only when it is the very file compose() makes
// of what was read, and never under another key.
#include <cstring>

#include "FuzzSupport.h"
#include "engine/base/SipHash.h"
#include "engine/renderer/gl/ProgramBinaryFile.h"

using engine::gl::ProgramBinaryFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const engine::SipHashKey key = {0x1b, 0x7e, 0x22, 0x90, 0x4c, 0xd3, 0x05, 0xa8,
                                           0x61, 0xef, 0x3a, 0x17, 0xc4, 0x58, 0x9d, 0x2f};
    static const std::string identity =
        std::string("Mesa\nllvmpipe\n4.5") + '\0' + "vertex" + '\0' + "fragment";
    if (size == 0) {
        return 0;
    }
    std::string file = bvfuzz::text(data + 1, size - 1);
    if (data[0] & 1) {
        const uint64_t tag = engine::sipHash24(key, file.data(), file.size());
        file.append(reinterpret_cast<const char*>(&tag), sizeof tag);
    }
    const auto binary = ProgramBinaryFile::parse(key, identity, file);
    if (!binary) {
        return 0;
    }
    bvfuzz::require(ProgramBinaryFile::compose(key, identity, *binary) == file,
                    "a file taken is the one made of what it gave", file);
    engine::SipHashKey another = key;
    another[data[0] % another.size()] ^= 0x80;
    bvfuzz::require(!ProgramBinaryFile::parse(another, identity, file), "another key takes nothing", file);
    return 0;
}
