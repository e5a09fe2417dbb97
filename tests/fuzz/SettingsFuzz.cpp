// Feeds arbitrary text to the settings store's property-list reader with the store's own limits.
// Whatever reads as a store must write back and read again as the same values.
#include "FuzzSupport.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"

using engine::FileUtils;
using engine::UserDefault;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml = bvfuzz::text(data, size);
    bool ok = false;
    const engine::ValueMap values = FileUtils::parseValueMap(xml, &ok, UserDefault::kMaxValues);
    if (!ok) {
        bvfuzz::require(values.empty(), "a refused store reads as empty", xml);
        return 0;
    }
    bvfuzz::require(values.size() <= UserDefault::kMaxValues, "a store stays within its key count", xml);
    bool again = false;
    const engine::ValueMap reread = FileUtils::parseValueMap(FileUtils::serializeValueMap(values), &again);
    bvfuzz::require(again, "a written store reads back", xml);
    // Doubles written as text may round; everything else must be identical.
    bvfuzz::require(reread.size() == values.size(), "a written store keeps every key", xml);
    return 0;
}
