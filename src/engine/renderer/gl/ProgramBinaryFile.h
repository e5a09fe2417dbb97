#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/SipHash.h"

namespace engine::gl {

// The file a linked program is kept in: a header, the program's identity (driver and sources), the
// driver's binary and, last, a keyed hash of everything before it. Only a file made with the same key
// reads back, so a binary another hand wrote or changed (the driver checks no more than a checksum of
// its own, which anyone can recompute) never reaches the driver.
class ProgramBinaryFile {
public:
    // Far above any program of ours; a larger file is not one of these.
    static constexpr size_t kMaxSize = 4u << 20;

    struct Binary {
        uint32_t format = 0;
        std::string bytes;
    };

    static std::string compose(const SipHashKey& key, const std::string& identity, const Binary& binary);
    // The binary, when `file` is one compose() made with this key for this identity.
    static std::optional<Binary> parse(const SipHashKey& key, const std::string& identity,
                                       const std::string& file);
};

}  // namespace engine::gl
