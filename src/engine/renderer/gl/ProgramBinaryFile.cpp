#include "engine/renderer/gl/ProgramBinaryFile.h"

#include <cstring>

namespace engine::gl {

namespace {

const char kMagic[8] = {'B', 'V', 'P', 'R', 'O', 'G', '2', '\n'};

struct Header {
    char magic[8];
    uint32_t format;
    uint32_t identityLength;
    uint32_t binaryLength;
};

using Tag = uint64_t;

}  // namespace

std::string ProgramBinaryFile::compose(const SipHashKey& key, const std::string& identity,
                                       const Binary& binary) {
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.format = binary.format;
    header.identityLength = static_cast<uint32_t>(identity.size());
    header.binaryLength = static_cast<uint32_t>(binary.bytes.size());
    std::string file(reinterpret_cast<const char*>(&header), sizeof header);
    file += identity;
    file += binary.bytes;
    const Tag tag = sipHash24(key, file.data(), file.size());
    file.append(reinterpret_cast<const char*>(&tag), sizeof tag);
    return file;
}

std::optional<ProgramBinaryFile::Binary> ProgramBinaryFile::parse(const SipHashKey& key,
                                                                  const std::string& identity,
                                                                  const std::string& file) {
    if (file.size() < sizeof(Header) + sizeof(Tag) || file.size() > kMaxSize) {
        return std::nullopt;
    }
    const size_t signedSize = file.size() - sizeof(Tag);
    Tag tag = 0;
    std::memcpy(&tag, file.data() + signedSize, sizeof tag);
    if (tag != sipHash24(key, file.data(), signedSize)) {
        return std::nullopt;  // not made with our key: another hand's, or damaged
    }
    Header header{};
    std::memcpy(&header, file.data(), sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.identityLength != identity.size() ||
        signedSize - sizeof header != uint64_t(header.identityLength) + header.binaryLength ||
        file.compare(sizeof header, identity.size(), identity) != 0) {
        return std::nullopt;  // another program's, or of another driver
    }
    return Binary{header.format, file.substr(sizeof header + identity.size(), header.binaryLength)};
}

}  // namespace engine::gl
