#include <sys/stat.h>

#include "SessionRuns.h"

namespace {

using namespace session_runs;

TEST_F(SessionRunTest, ARecordedAutoplaySessionAndItsReplayEndOnTheSameLine) {
    // At 60 frames a second, 7200 frames are two minutes of play.
    const Outcome recorded = autoplay("11", 7200, "data", {"--record", path("game.rec")});
    ASSERT_EQ(recorded.status, 0) << ::testing::PrintToString(recorded.err);
    // A session line that does not parse gives -1 in each number, so the checks below fail on it
    // instead of passing by chance.
    const Line played = Line::of(recorded.session());
    EXPECT_EQ(played.games, 1) << recorded.session();
    EXPECT_GT(played.pieces, 100) << recorded.session();
    EXPECT_GT(played.rows, 20) << recorded.session();

    // Headless, the replay needs no --frames: it ends where the recording does.
    const Outcome replayed = replay("game.rec");
    EXPECT_EQ(replayed.status, 0) << ::testing::PrintToString(replayed.err);
    EXPECT_EQ(replayed.session(), recorded.session());
    // The fixture has already dropped the random seed lines, so whatever is left here is a real
    // complaint from the replay.
    EXPECT_TRUE(replayed.err.empty()) << ::testing::PrintToString(replayed.err);
}

TEST_F(SessionRunTest, AGameLostAndPlayedAgainReplaysFromTheSavedStateTheRecordingStartedFrom) {
    // The stored game is continued from the menu's question, lost, and a new game follows it. The
    // replay's fresh data folder gets the stored game from the recording.
    storeAlmostLostGame("data");
    // The folder name must be the one the stored game was written to, or the run would start
    // without it.
    const Outcome recorded = autoplay("3", 3600, "data", {"--record", path("lost.rec")});
    ASSERT_EQ(recorded.status, 0) << ::testing::PrintToString(recorded.err);
    const Line played = Line::of(recorded.session());
    EXPECT_GE(played.games, 2) << recorded.session();
    EXPECT_GT(played.pieces, 20) << recorded.session();

    const Outcome replayed = replay("lost.rec");
    EXPECT_EQ(replayed.status, 0) << ::testing::PrintToString(replayed.err);
    EXPECT_EQ(replayed.session(), recorded.session());
}

// Each run gets a data folder of its own, so that nothing stored by one run can change how the
// next one goes.
TEST_F(SessionRunTest, TheSameSeedPlaysTheSameSessionAndAnotherSeedAnother) {
    const Outcome first = autoplay("5", 3600, "one");
    const Outcome second = autoplay("5", 3600, "two");
    const Outcome other = autoplay("6", 3600, "three");
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(Line::of(first.session()).games, 1) << first.session();
    // The first line is known to hold a game, so a second run that printed nothing would fail here
    // too.
    EXPECT_EQ(second.session(), first.session());
    EXPECT_NE(other.session(), first.session());
}

TEST_F(SessionRunTest, TheBuiltInPlayerClearsAtLeastThreeRowsInTenPiecesOverTenMinutes) {
    const Outcome played = autoplay("1", 36000, "data");  // ten minutes of 1/60-s frames
    ASSERT_EQ(played.status, 0);
    const Line session = Line::of(played.session());
    // This has to stop the test: the count is the divisor below, and it is -1 when the line could
    // not be parsed.
    ASSERT_GT(session.pieces, 0) << played.session();
    // The cast keeps the fraction; in whole numbers, 35 rows over 100 pieces would come out as 0.
    EXPECT_GE(static_cast<double>(session.rows) / session.pieces, 0.3) << played.session();
}

TEST_F(SessionRunTest, AReplayLeavesThePlayersDataAloneAndARecordingCutByACrashStillPlays) {
    // Without --data-dir a run with nobody but the player at the controls keeps its data where the
    // player's is...
    const Outcome own = run({"--headless", "--seed", "9", "--frames", "30"});
    ASSERT_EQ(own.status, 0) << ::testing::PrintToString(own.err);
    ASSERT_TRUE(fs::exists(path("xdg/brickvale")));
    fs::remove_all(path("xdg"));
    const Outcome recorded = autoplay("9", 1800, "data", {"--record", path("game.rec")});
    ASSERT_EQ(recorded.status, 0) << ::testing::PrintToString(recorded.err);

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
        return "brickvale-recording 2\nseed 7\nvisit-seeds same\nwindow 450 800\nlanguage en\njava-side "
               "0\nbest 0\n"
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
        {"newer.rec", damaged("brickvale-recording 2\n", "brickvale-recording 7\n"),
         "brickvale: cannot replay '" + path("newer.rec") +
             "': it is of format version 7; this game reads "
             "version 2"},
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
    // The 7 is the length of "seed 4" with its newline, which keeps a longer number such as 42
    // from matching. Without a match, replace throws and the test fails.
    content.replace(content.find("seed 4\n"), 7, "seed 8\n");
    writeFile(path("reseeded.rec"), content);
    const Outcome replayed = replay("reseeded.rec");
    EXPECT_EQ(replayed.status, 1);
    ASSERT_FALSE(replayed.err.empty());
    // Only the last line is checked, and only its beginning: other lines may come before it, and
    // the difference found follows the colon.
    EXPECT_EQ(replayed.err.back().rfind("brickvale: the replay of '" + path("reseeded.rec") +
                                            "' went another way than its recording: ",
                                        0),
              0u)
        << replayed.err.back();
}

TEST_F(SessionRunTest, TheBuiltInPlayerWithoutADataDirLeavesThePlayersStoreAlone) {
    // The player's own store holds a game the built-in player would continue and lose.
    storeAlmostLostGame("xdg/brickvale");
    const std::vector<std::string> store = filesUnder("xdg");
    ASSERT_FALSE(store.empty());
    const Outcome played = run({"--headless", "--autoplay", "--seed", "3", "--frames", "1800"});
    ASSERT_EQ(played.status, 0) << ::testing::PrintToString(played.err);
    EXPECT_EQ(Line::of(played.session()).games, 1) << played.session();
    EXPECT_EQ(filesUnder("xdg"), store) << "the built-in player played on the player's store";
    EXPECT_FALSE(fs::exists(path("home")));
    EXPECT_TRUE(fs::is_empty(path("tmp"))) << "its temporary data folder was left behind";
}

// The record takes a score up to the int limit: the game goes on there as at any other score, and so
// does the count of its pieces.
TEST_F(SessionRunTest, AStoredGameAtTheLargestScoreIsCountedLikeAnyOther) {
    std::vector<std::string> sessions;
    for (const int score : {1000, 2147483647}) {
        const std::string data = "score-" + std::to_string(score);
        storeGame(data, GameRecord::formatHeader(score, 1, 0) + GameRecord::formatEntry(0, 0, 3));
        const Outcome played = autoplay("8", 1800, data);
        ASSERT_EQ(played.status, 0) << ::testing::PrintToString(played.err);
        sessions.push_back(played.session());
    }
    const Line low = Line::of(sessions[0]);
    const Line top = Line::of(sessions[1]);
    EXPECT_GT(low.pieces, 20) << sessions[0];
    EXPECT_GT(low.best, 1000) << "the stored game was not continued: " << sessions[0];
    EXPECT_EQ(top.games, low.games) << sessions[1];
    EXPECT_EQ(top.pieces, low.pieces) << sessions[1];
    EXPECT_EQ(top.rows, low.rows) << sessions[1];
    EXPECT_EQ(top.best, 2147483647) << sessions[1] << " / " << sessions[0];
    EXPECT_EQ(sessions[1].substr(sessions[1].find(", board ")),
              sessions[0].substr(sessions[0].find(", board ")));
}

// A recording that could not be written whole is one line naming the file and why, and a failed run.
TEST_F(SessionRunTest, ARecordingThatCannotBeWrittenWholeFailsTheRunWithOneLine) {
    const struct {
        const char* what;
        std::string file;
        std::string shellFirst;
        std::string reason;
    } cases[] = {
        {"a disk full from the start", "/dev/full", "", "No space left on device"},
        // Files may grow to 16 KB, the recording to some 200: the disk fills up during play. The signal
        // the kernel sends with the error is left out, as a full disk sends none.
        {"a disk that fills up in play", path("cut.rec"), "trap '' XFSZ; ulimit -f 16;", "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome recorded = run({"--headless", "--autoplay", "--seed", "2", "--frames", "7200",
                                      "--data-dir", path("data"), "--record", c.file},
                                     c.shellFirst);
        EXPECT_EQ(recorded.status, 1);
        ASSERT_FALSE(recorded.err.empty());
        EXPECT_EQ(recorded.err.back(), "brickvale: cannot write the recording '" + c.file + "': " + c.reason);
        EXPECT_EQ(std::count_if(
                      recorded.err.begin(), recorded.err.end(),
                      [](const std::string& line) { return line.find("recording") != std::string::npos; }),
                  1);
    }
}

// SIGINT and SIGTERM (Ctrl-C, `timeout`) end a headless replay as closing the window ends one in a
// window: its session line, status 0 and no temporary data folder left behind.
TEST_F(SessionRunTest, AHeadlessReplayEndedByASignalEndsCleanly) {
    // A second of the menu recorded, then frames enough for hours: the replay is still playing when
    // the signal comes.
    ASSERT_EQ(run({"--headless", "--seed", "5", "--frames", "60", "--data-dir", path("data"), "--record",
                   path("menu.rec")})
                  .status,
              0);
    const std::string menu = readFile(path("menu.rec"));
    std::string endless = menu.substr(0, menu.rfind('\n', menu.find(" end ")) + 1);
    app::session::Recording recorded;
    std::string error;
    std::istringstream in(menu);
    ASSERT_TRUE(app::session::recording_text::parse(in, recorded, error)) << error;
    endless += app::session::recording_text::stepLine(recorded.frameCount() + 1, 1.0f / 60, 90000000);
    writeFile(path("endless.rec"), endless);

    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const Outcome ended = replayEndedBy(signal, "endless.rec");
        EXPECT_EQ(ended.status, 0) << ::testing::PrintToString(ended.err);
        EXPECT_EQ(ended.session().rfind("session: games 0, ", 0), 0u) << ended.session();
        EXPECT_TRUE(fs::is_empty(path("tmp"))) << "the replay's temporary data folder was left behind";
    }
}

TEST_F(SessionRunTest, OptionsThatAReplayCannotTakeAreRefused) {
    // The format line alone is no complete recording, yet the one line of stderr expected below
    // must be about the options.
    writeFile(path("any.rec"), "brickvale-recording 1\n");
    // The first entry spells out its type because the type of a braced list cannot be deduced from
    // nested braces; the other two convert to it.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--autoplay"}, {"--seed", "3"}, {"--record", "again.rec"}}) {
        std::vector<std::string> args = {"--headless", "--replay", path("any.rec")};
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome refused = run(args);
        EXPECT_EQ(refused.status, 1) << extra[0];
        ASSERT_EQ(refused.err.size(), 1u) << extra[0];
        // The first string of each entry is the option itself, so for the seed the message must
        // name --seed and not its value 3.
        EXPECT_NE(refused.err[0].find("cannot be combined with " + extra[0]), std::string::npos)
            << refused.err[0];
    }
}

}  // namespace
