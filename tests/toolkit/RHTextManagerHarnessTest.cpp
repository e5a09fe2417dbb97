/*
 * Starts one harness run for each device language and checks that the text manager loads the
 * matching string file. Both files define the same key with different titles, so the returned
 * title tells which file was read.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/testing/Harness.h"
#include "support/EngineWorld.h"
#include "toolkit/RHTextManager.h"

namespace {

TEST(RHTextManagerHarnessTest, TheDeviceLanguageOfTheRunPicksTheStringFile) {
    toolkittest::ScratchDir assets("strings");
    const auto file = [](const char* title) {
        return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>") +
               "<key>pause_title</key><string>" + title + "</string></dict></plist>\n";
    };
    assets.write("strings/gameinfo_en.plist", file("Paused"));
    assets.write("strings/gameinfo_zh.plist", file("暂停"));
    const std::pair<const char*, const char*> cases[] = {{"en", "Paused"}, {"zh", "暂停"}};
    for (const auto& [language, title] : cases) {
        engine::testing::HarnessOptions options;
        options.language = language;
        options.searchPaths = {assets.path()};
        engine::testing::Harness run(options);
        EXPECT_EQ(RHTextManager::getInstance()->getStringByName("pause_title"), title) << language;
        // The next language needs a new manager, since this one keeps the texts it has already
        // loaded.
        RHTextManager::releaseInstance();
    }
}

}  // namespace
