// Feeds arbitrary text to the string-table loader as the English table file.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/testing/TemporaryDir.h"
#include "toolkit/RHTextManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const engine::testing::TemporaryDir dir("fuzz-strings");
    static const bool ready = [] {
        engine::setLogSink([](const std::string&) {});  // a refused input is logged; not wanted here
        engine::FileUtils::getInstance()->setSearchPaths({dir.path()});
        // An output stream does not create missing directories, so this one must exist before the
        // first table is written.
        std::filesystem::create_directories(dir.path() + "/strings");
        return true;
    }();
    (void)ready;
    const std::string xml = bvfuzz::text(data, size);
    // The stream closes at the end of the statement, so the whole table is on disk before the
    // manager is asked for any text.
    std::ofstream(dir.path() + "/strings/gameinfo_en.plist", std::ios::binary) << xml;
    RHTextManager* texts = RHTextManager::getInstance();
    bool ok = false;
    const engine::ValueMap table = engine::FileUtils::parseValueMap(xml, &ok);
    for (const auto& [key, value] : table) {
        std::string expected = value.asString();
        // Stored text marks line breaks and tabs with plain characters: one\two#three must come
        // back as "one", a line break, "two", a tab and "three".
        std::replace(expected.begin(), expected.end(), '\\', '\n');
        std::replace(expected.begin(), expected.end(), '#', '\t');
        bvfuzz::require(texts->getStringByName(key) == expected,
                        "each text reads as written, with its line breaks and tabs", xml);
    }
    // The next input writes another table under the same name, so the manager must go, or it could
    // still answer with the texts of this one.
    RHTextManager::releaseInstance();
    return 0;
}
