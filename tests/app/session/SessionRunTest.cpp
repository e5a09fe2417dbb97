#include <sys/stat.h>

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
    // No files at all: a FIFO held the start up for ever, a folder read as a damaged recording.
    ASSERT_EQ(::mkfifo(path("fifo.rec").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(path("folder.rec").c_str(), 0700), 0);
    for (const char* name : {"fifo.rec", "folder.rec"}) {
        SCOPED_TRACE(name);
        const Outcome replayed = replay(name);
        EXPECT_EQ(replayed.status, 1);
        ASSERT_EQ(replayed.err.size(), 1u) << ::testing::PrintToString(replayed.err);
        EXPECT_EQ(replayed.err[0],
                  "brickvale: cannot read the recording '" + path(name) + "': not a regular file");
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
