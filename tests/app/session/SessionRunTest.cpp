#include "SessionRuns.h"

namespace {

using namespace session_runs;

TEST_F(SessionRunTest, ARecordedAutoplaySessionAndItsReplayEndOnTheSameLine) {
    const Outcome recorded = autoplay("11", 7200, "data", {"--record", path("game.rec")});
    ASSERT_EQ(recorded.status, 0) << ::testing::PrintToString(recorded.err);
    const Line played = Line::of(recorded.session());
    EXPECT_EQ(played.games, 1) << recorded.session();
    EXPECT_GT(played.pieces, 100) << recorded.session();
    EXPECT_GT(played.rows, 20) << recorded.session();

    // Headless, the replay needs no --frames: it ends where the recording does.
    const Outcome replayed = replay("game.rec");
    EXPECT_EQ(replayed.status, 0) << ::testing::PrintToString(replayed.err);
    EXPECT_EQ(replayed.session(), recorded.session());
    EXPECT_TRUE(replayed.err.empty()) << ::testing::PrintToString(replayed.err);
}

TEST_F(SessionRunTest, AGameLostAndPlayedAgainReplaysFromTheSavedStateTheRecordingStartedFrom) {
    // The stored game is continued from the menu's question, lost, and a new game follows it. The
    // replay's fresh data folder gets the stored game from the recording.
    storeAlmostLostGame("data");
    const Outcome recorded = autoplay("3", 3600, "data", {"--record", path("lost.rec")});
    ASSERT_EQ(recorded.status, 0) << ::testing::PrintToString(recorded.err);
    const Line played = Line::of(recorded.session());
    EXPECT_GE(played.games, 2) << recorded.session();
    EXPECT_GT(played.pieces, 20) << recorded.session();

    const Outcome replayed = replay("lost.rec");
    EXPECT_EQ(replayed.status, 0) << ::testing::PrintToString(replayed.err);
    EXPECT_EQ(replayed.session(), recorded.session());
}

TEST_F(SessionRunTest, TheSameSeedPlaysTheSameSessionAndAnotherSeedAnother) {
    const Outcome first = autoplay("5", 3600, "one");
    const Outcome second = autoplay("5", 3600, "two");
    const Outcome other = autoplay("6", 3600, "three");
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(Line::of(first.session()).games, 1) << first.session();
    EXPECT_EQ(second.session(), first.session());
    EXPECT_NE(other.session(), first.session());
}

TEST_F(SessionRunTest, TheBuiltInPlayerClearsAtLeastThreeRowsInTenPiecesOverTenMinutes) {
    const Outcome played = autoplay("1", 36000, "data");  // ten minutes of 1/60-s frames
    ASSERT_EQ(played.status, 0);
    const Line session = Line::of(played.session());
    ASSERT_GT(session.pieces, 0) << played.session();
    EXPECT_GE(static_cast<double>(session.rows) / session.pieces, 0.3) << played.session();
}

TEST_F(SessionRunTest, AReplayLeavesThePlayersDataAloneAndARecordingCutByACrashStillPlays) {
    // Without --data-dir the recorded run keeps its data where the player's is...
    const Outcome recorded =
        run({"--headless", "--autoplay", "--seed", "9", "--frames", "1800", "--record", path("game.rec")});
    ASSERT_EQ(recorded.status, 0) << ::testing::PrintToString(recorded.err);
    ASSERT_TRUE(fs::exists(path("xdg/brickvale")));
    fs::remove_all(path("xdg"));

    // ...the replay does not, even when what is left of the recording stops in the middle of a line.
    const std::string whole = readFile(path("game.rec"));
    writeFile(path("cut.rec"), whole.substr(0, whole.size() * 2 / 3));
    for (const char* recording : {"game.rec", "cut.rec"}) {
        SCOPED_TRACE(recording);
        const Outcome replayed = replay(recording);
        EXPECT_EQ(replayed.status, 0) << ::testing::PrintToString(replayed.err);
        EXPECT_EQ(Line::of(replayed.session()).games, 1) << replayed.session();
        EXPECT_FALSE(fs::exists(path("xdg"))) << "the player's data folder was made";
        EXPECT_FALSE(fs::exists(path("home"))) << "the player's home was written to";
    }
    EXPECT_EQ(replay("game.rec").session(), recorded.session());
}

// A held key is written as its press and its release; the game repeats it by its own clock, so the
// replay moves the piece as the game did: held from frame 40 to 55, Right moves it at once and after
// 11 and 14 frames of the hold, the board three taps of Right leave. Space then lands it.
TEST_F(SessionRunTest, AHeldKeyIsItsPressAndReleaseAndItsReplayRepeatsItByGameTime) {
    const auto recording = [](const std::string& keys) {
        return "brickvale-recording 1\nseed 7\nwindow 450 800\nlanguage en\njava-side 0\nbest 0\n"
               "need-help 0\nsound 1\nstored-game \"\"\nframes\n"
               "0 answer isShowSplashScene \"0\"\n0 answer isShowMoreGameBtn \"0\"\n"
               "0 answer isShowRateGameBtn \"0\"\n0 answer isShowAboutBtn \"0\"\n"
               "1 step 0 1\n2 step 0.0166666675 119\n"
               "5 touch-began 375 640\n6 touch-ended 375 640\n6 answer isBangsScreen \"0\"\n" +
               keys + "60 key-pressed space\n61 key-released space\n";
    };
    writeFile(path("held.rec"), recording("40 key-pressed right\n55 key-released right\n"));
    writeFile(path("taps.rec"), recording("40 key-pressed right\n41 key-released right\n"
                                          "51 key-pressed right\n52 key-released right\n"
                                          "54 key-pressed right\n55 key-released right\n"));
    writeFile(path("tap.rec"), recording("40 key-pressed right\n41 key-released right\n"));
    const Outcome held = replay("held.rec");
    ASSERT_EQ(held.status, 0) << ::testing::PrintToString(held.err);
    EXPECT_EQ(Line::of(held.session()).pieces, 1) << held.session();
    EXPECT_EQ(replay("held.rec").session(), held.session());
    EXPECT_EQ(replay("taps.rec").session(), held.session());
    EXPECT_NE(replay("tap.rec").session(), held.session());
}

TEST_F(SessionRunTest, DamagedRecordingsAreRefusedWithOneLineAndStatusOne) {
    const Outcome recorded = autoplay("4", 600, "data", {"--record", path("good.rec")});
    ASSERT_EQ(recorded.status, 0);
    const std::string good = readFile(path("good.rec"));
    auto damaged = [&good](const std::string& from, const std::string& to) {
        std::string out = good;
        const size_t at = out.find(from);
        return at == std::string::npos ? std::string() : out.replace(at, from.size(), to);
    };
    const struct {
        const char* name;
        std::string content;  // none: no such file
        std::string message;
    } cases[] = {
        {"missing.rec", "", "brickvale: cannot read the recording '" + path("missing.rec") + "'"},
        {"picture.rec", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR",
         "brickvale: cannot replay '" + path("picture.rec") + "': not a Brickvale recording"},
        {"newer.rec", damaged("brickvale-recording 1\n", "brickvale-recording 7\n"),
         "brickvale: cannot replay '" + path("newer.rec") +
             "': it is of format version 7; this game reads "
             "version 1"},
        {"garbled.rec", damaged(" step ", " stop "),
         "brickvale: cannot replay '" + path("garbled.rec") + "': damaged at line"},
        {"headless.rec", good.substr(0, good.find("window")) + "\n",
         "brickvale: cannot replay '" + path("headless.rec") + "': damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.content.empty()) {
            writeFile(path(c.name), c.content);
        }
        const Outcome replayed = replay(c.name);
        EXPECT_EQ(replayed.status, 1);
        EXPECT_TRUE(replayed.out.empty()) << ::testing::PrintToString(replayed.out);
        ASSERT_EQ(replayed.err.size(), 1u) << ::testing::PrintToString(replayed.err);
        EXPECT_EQ(replayed.err[0].rfind(c.message, 0), 0u) << replayed.err[0];
    }
}

TEST_F(SessionRunTest, AReplayThatGoesAnotherWayThanItsRecordingSaysSo) {
    const Outcome recorded = autoplay("4", 1800, "data", {"--record", path("good.rec")});
    ASSERT_EQ(recorded.status, 0);
    std::string content = readFile(path("good.rec"));
    content.replace(content.find("seed 4\n"), 7, "seed 8\n");
    writeFile(path("reseeded.rec"), content);
    const Outcome replayed = replay("reseeded.rec");
    EXPECT_EQ(replayed.status, 1);
    ASSERT_FALSE(replayed.err.empty());
    EXPECT_EQ(replayed.err.back().rfind("brickvale: the replay of '" + path("reseeded.rec") +
                                            "' went another way than its recording: ",
                                        0),
              0u)
        << replayed.err.back();
}

TEST_F(SessionRunTest, OptionsThatAReplayCannotTakeAreRefused) {
    writeFile(path("any.rec"), "brickvale-recording 1\n");
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--autoplay"}, {"--seed", "3"}, {"--record", "again.rec"}}) {
        std::vector<std::string> args = {"--headless", "--replay", path("any.rec")};
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome refused = run(args);
        EXPECT_EQ(refused.status, 1) << extra[0];
        ASSERT_EQ(refused.err.size(), 1u) << extra[0];
        EXPECT_NE(refused.err[0].find("cannot be combined with " + extra[0]), std::string::npos)
            << refused.err[0];
    }
}

}  // namespace
