#include "SessionRuns.h"

namespace {

using namespace session_runs;

// The same runs with the desktop Java side.
class SessionJavaRunTest : public SessionRunTest {};

TEST_F(SessionJavaRunTest, TheJavaSidesWordsAreRecordedAndTheReplayNeedsNoJavaSide) {
    if (!fs::is_directory(BRICKVALE_JAVA_SIDE)) {
        GTEST_SKIP() << "built without the desktop Java side";
    }
    // The desktop Java side shows the splash screen, has a rewarded advertisement ready and pays the
    // first reward: the lost game is revived.
    storeAlmostLostGame("data");
    const Outcome recorded =
        autoplay("3", 1800, "data", {"--record", path("java.rec"), "--java-classpath", BRICKVALE_JAVA_SIDE});
    ASSERT_EQ(recorded.status, 0) << ::testing::PrintToString(recorded.err);
    const std::string recording = readFile(path("java.rec"));
    EXPECT_NE(recording.find("\n0 answer isShowSplashScene \"1\"\n"), std::string::npos);
    EXPECT_NE(recording.find(" callback rewardAdReady 1\n"), std::string::npos);
    EXPECT_NE(recording.find(" callback rewardAdHandle 1\n"), std::string::npos);
    EXPECT_EQ(Line::of(recorded.session()).games, 1) << recorded.session();

    const Outcome replayed = replay("java.rec");
    EXPECT_EQ(replayed.status, 0) << ::testing::PrintToString(replayed.err);
    EXPECT_EQ(replayed.session(), recorded.session());
}

// A desktop has no store to open: the desktop Java side offers the About page the program finds beside
// itself, and no more-games or rate button. A program that finds no page beside it has no About either.
TEST_F(SessionJavaRunTest, TheDesktopJavaSideOffersTheAboutPageTheProgramFindsAndNoStoreButtons) {
    if (!fs::is_directory(BRICKVALE_JAVA_SIDE)) {
        GTEST_SKIP() << "built without the desktop Java side";
    }
    const fs::path built(BRICKVALE_PROGRAM);
    fs::create_directories(path("elsewhere/assets"));
    fs::copy_file(built, path("elsewhere/brickvale"));
    fs::create_directory_symlink(built.parent_path() / "assets" / "pack", path("elsewhere/assets/pack"));
    const struct {
        std::string program;
        const char* about;
    } cases[] = {
        {BRICKVALE_PROGRAM, "1"},
        {path("elsewhere/brickvale"), "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        program_ = c.program;
        // Past the splash screen to the menu, whose buttons follow the answers.
        const Outcome recorded =
            run({"--headless", "--frames", "240", "--seed", "1", "--data-dir", path("data"),
                 "--java-classpath", BRICKVALE_JAVA_SIDE, "--record", path("menu.rec")});
        ASSERT_EQ(recorded.status, 0) << ::testing::PrintToString(recorded.err);
        const std::string recording = readFile(path("menu.rec"));
        EXPECT_NE(recording.find(" answer isShowAboutBtn \"" + std::string(c.about) + "\"\n"),
                  std::string::npos)
            << recording.substr(0, 600);
        EXPECT_NE(recording.find(" answer isShowMoreGameBtn \"0\"\n"), std::string::npos);
        EXPECT_NE(recording.find(" answer isShowRateGameBtn \"0\"\n"), std::string::npos);
    }
}

}  // namespace
