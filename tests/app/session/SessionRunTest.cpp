#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/testing/TemporaryDir.h"
#include "rules/GameRecord.h"
#include "save/GameData.h"

// The program itself, run as a player runs it: seeded, recorded, replayed and played by its own player.
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::vector<std::string> out;  // stdout lines
    std::vector<std::string> err;  // stderr lines, the log's seed lines left out
    std::string session() const { return out.empty() ? std::string() : out.back(); }
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

class SessionRunTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_.path() + "/" + name; }

    // The player's own data lives under this home; only runs without --data-dir may use it.
    Outcome run(const std::vector<std::string>& args) {
        std::string command = "cd '" + dir_.path() + "' && HOME='" + path("home") + "' XDG_DATA_HOME='" +
                              path("xdg") + "' '" + BRICKVALE_PROGRAM + "'";
        for (const std::string& arg : args) {
            command += " '" + arg + "'";
        }
        command += " 2>'" + path("stderr.txt") + "'";
        Outcome result;
        std::FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return result;
        }
        std::string out;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            out.append(buffer, n);
        }
        const int status = pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = lines(out);
        for (const std::string& line : lines(readFile(path("stderr.txt")))) {
            if (line.rfind("random seed: ", 0) != 0) {
                result.err.push_back(line);
            }
        }
        return result;
    }

    Outcome autoplay(const std::string& seed, long frames, const std::string& dataDir,
                     const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = {"--headless", "--autoplay",           "--seed",     seed,
                                         "--frames",   std::to_string(frames), "--data-dir", path(dataDir)};
        args.insert(args.end(), more.begin(), more.end());
        return run(args);
    }

    Outcome replay(const std::string& recording) { return run({"--headless", "--replay", path(recording)}); }

    // A stored game whose board is full up to row 21 but for one covered hole a row: the next game
    // played from it is lost with its first piece.
    void storeAlmostLostGame(const std::string& dataDir) {
        engine::FileUtils::getInstance()->setWritablePath(path(dataDir));
        std::string record = GameRecord::formatHeader(200, 1, 0);
        for (int y = 0; y < 22; ++y) {
            for (int x = 0; x < 10; ++x) {
                if (x != (y * 3) % 10) {
                    record += GameRecord::formatEntry(x, y, 1 + (x + y) % 7);
                }
            }
        }
        GameData::getInstance()->setInCompleteGame(record);
        GameData::releaseInstance();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
    }

    engine::testing::TemporaryDir dir_{"session"};
};

// "session: games G, pieces P, rows R, best B, board H" into its numbers.
struct Line {
    int games = -1, pieces = -1, rows = -1, best = -1;
    static Line of(const std::string& line) {
        Line s;
        char board[32];
        if (std::sscanf(line.c_str(), "session: games %d, pieces %d, rows %d, best %d, board %31s", &s.games,
                        &s.pieces, &s.rows, &s.best, board) != 5) {
            return Line();
        }
        return s;
    }
};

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

TEST_F(SessionRunTest, TheJavaSidesWordsAreRecordedAndTheReplayNeedsNoJavaSide) {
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
