#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "engine/base/Log.h"
#include "engine/testing/TemporaryDir.h"
#include "screens/panels/RHToastManager.h"
#include "toolkit/RHTools.h"

namespace {

// The game's diagnostic lines go to the debug log, which the harness always reads; stderr carries them
// only at the debug level (--verbose), not at the default one.
class DiagnosticsFlowTest : public GameWorld, public ::testing::WithParamInterface<engine::LogLevel> {
protected:
    ~DiagnosticsFlowTest() override { engine::setLogLevel(engine::LogLevel::Info); }

    static bool anyStartsWith(const std::vector<std::string>& lines, const std::string& start) {
        return std::any_of(lines.begin(), lines.end(),
                           [&start](const std::string& line) { return line.rfind(start, 0) == 0; });
    }
};

TEST_P(DiagnosticsFlowTest, TheGamesDebugLinesReachStderrOnlyWhenVerbose) {
    const bool verbose = GetParam() == engine::LogLevel::Debug;
    engine::setLogLevel(GetParam());
    helpAlreadySeen();
    launch();
    engine::testing::TemporaryDir folder("diagnostics");
    const std::string table = folder.path() + "/translations.csv";
    std::ofstream(table) << "nobody,knows\n";
    const std::string bestCaption = RHTextManager::getInstance()->getStringByName("str_best_record");

    struct Step {
        std::string line;  // how the line starts
        std::function<void()> act;
    };
    const std::vector<Step> steps = {
        {"=========>>>>>>>> on layer key back", [this] { harness.back(); }},  // on the menu
        {"------>nobody", [&table] { RHTools::rhGameInfoHandle(table); }},
        {bestCaption, [] { RHTextManager::getInstance()->printAllString(); }},
        {"Toast msg ---> hello  =========size:(", [] { RHToastManager::showToast("hello", 1); }},
        {"IncompleteGame: ",
         [this] {
             tapPlay();
             harness.advance(0.15f);
             swipeDown();
             harness.advance(0.1f);
             tapAt(pauseButtonPlace());
         }},
    };
    harness.takeLog();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        ::testing::internal::CaptureStderr();
        step.act();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(anyStartsWith(harness.takeLog(), step.line)) << "the debug log has it";
        EXPECT_EQ(err.find(step.line) != std::string::npos, verbose) << err;
    }
    EXPECT_NE(openPanel<PausePanel>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Levels, DiagnosticsFlowTest,
                         ::testing::Values(engine::LogLevel::Info, engine::LogLevel::Debug));

}  // namespace
