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

}  // namespace
