#include <gtest/gtest.h>

#include <SDL_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace {

struct ProgramRun {
    // Stays -1 when the program did not end by exiting, a value no real exit code can have.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the game program with `env` assignments and arguments (already shell-quoted where needed).
ProgramRun runProgram(const bvtest::TempDir& dir, const std::string& env, const std::string& args,
                      const std::string& program = BRICKVALE_EXECUTABLE) {
    const std::string out = dir.path() + "/out.txt";
    const std::string err = dir.path() + "/err.txt";
    // `env` goes first unquoted, so it can hold assignments or a whole command prefix such as "env
    // -u DISPLAY". Paths stand in single quotes so that spaces do not split them. The redirections
    // truncate, so a second run in the same directory does not see the output of the first.
    const std::string command = env + " '" + program + "' " + args + " --data-dir '" + dir.path() +
                                "/data' > '" + out + "' 2> '" + err + "'";
    const int status = std::system(command.c_str());
    ProgramRun run;
    // std::system returns a wait status, not the exit code: on Linux an exit code of 2 comes back
    // as 512.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
}

// Distinct colours of an image, as a measure of how much it shows.
size_t distinctColours(SDL_Surface* loaded) {
    // Converted to four bytes a pixel in the order R, G, B, A, so the loop can index bytes
    // whatever format the file was loaded in. The copy is freed here; `loaded` still belongs to
    // the caller.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    std::set<uint32_t> colours;
    for (int y = 0; y < image->h; ++y) {
        // Rows are pitch bytes apart, which can be more than 4 * w.
        const auto* row = static_cast<const uint8_t*>(image->pixels) + y * image->pitch;
        for (int x = 0; x < image->w; ++x) {
            // Alpha is left out, so pixels that differ only in opacity count as one colour.
            colours.insert(uint32_t(row[4 * x]) << 16 | uint32_t(row[4 * x + 1]) << 8 | row[4 * x + 2]);
        }
    }
    SDL_FreeSurface(image);
    return colours.size();
}

TEST(ExecutableTest, ScreenshotIsAPngOfTheWindowShowingTheFirstScreen) {
    struct Case {
        std::string window;
        int width, height;
    };
    // The first case gives no size and so pins the default window; the second asks for its own.
    for (const Case& c : {Case{"", 450, 800}, Case{"--window 300x650", 300, 650}}) {
        SCOPED_TRACE(c.window);
        bvtest::TempDir dir;
        const std::string shot = dir.path() + "/shot.png";
        const ProgramRun run = runProgram(dir, "", c.window + " --screenshot '" + shot + "' --frames 3");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        SDL_Surface* image = IMG_Load(shot.c_str());
        ASSERT_NE(image, nullptr) << IMG_GetError();
        EXPECT_EQ(image->w, c.width);
        EXPECT_EQ(image->h, c.height);
        // The menu's pictures, not a cleared window.
        EXPECT_GT(distinctColours(image), 500u);
        SDL_FreeSurface(image);
    }
}

TEST(ExecutableTest, FirstScreenMusicReachesTheSoundDevice) {
    bvtest::TempDir dir;
    const std::string raw = dir.path() + "/sound.raw";
    // SDL's disk driver writes the mixed samples to a file instead of a sound card, so the test
    // can read what would have been heard.
    const ProgramRun run =
        runProgram(dir, "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw + "'", "--frames 10");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(raw, std::ios::binary);
    int peak = 0;
    char sample[2];
    while (in.read(sample, 2)) {
        // Two bytes, low one first, make a signed 16-bit sample: 0x18 and 0xFC give 0xFC18, which
        // is -1000, a peak of 1000. The uint8_t casts keep a negative char from spreading its sign
        // over the other byte.
        peak = std::max(peak, std::abs(int(int16_t(uint8_t(sample[0]) | uint8_t(sample[1]) << 8))));
    }
    // A missing or silent file leaves the peak at 0 and fails here.
    EXPECT_GT(peak, 1000);
}

TEST(ExecutableTest, ExitCodesAndMessages) {
    struct Case {
        std::string env;
        std::string args;
        int exitCode;
        std::string inErr;  // part of what the program writes to stderr ("" : nothing expected)
    };
    const std::vector<Case> cases = {
        {"", "--frames 2", 0, "OpenGL 2.1 context"},
        // Mesa without desktop GL 2.1: the game falls back to OpenGL ES 2.0.
        {"MESA_GL_VERSION_OVERRIDE=2.0", "--frames 2", 0, "OpenGL ES 2.0 context"},
        {"SDL_VIDEODRIVER=no-such-display", "--headless --frames 3", 0, ""},
        {"", "--lang fr", 2, "--lang expects en or zh"},
        {"", "--bogus", 2, "brickvale: unknown option '--bogus' (see brickvale --help)\n"},
        {"SDL_VIDEODRIVER=no-such-display", "--frames 2", 1, "xvfb-run -a"},
        {"env -u DISPLAY", "--frames 2", 1, "no display is available (neither DISPLAY"},
        {"SDL_VIDEODRIVER=dummy", "--frames 2", 1, "OpenGL"},
        {"", "--screenshot /nonexistent-dir/shot.png --frames 1", 1, "/nonexistent-dir/shot.png"},
        {"", "--fullscreen --frames 2", 0, ""},
        {"BRICKVALE_CONTROLLER_MAPPINGS=/nonexistent-dir/pads.txt", "--frames 2", 1,
         "cannot read the controller mappings '/nonexistent-dir/pads.txt'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env + " " + c.args);
        // A fresh directory for each case, so nothing saved by one run reaches the next.
        bvtest::TempDir dir;
        const ProgramRun run = runProgram(dir, c.env, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // An empty inErr skips the check here, while in VersionAndLogLevels it demands an empty
        // stderr.
        if (!c.inErr.empty()) {
            EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
        }
    }
}

// A window opened wider than the game's design shows the whole design between black bars, and a
// headless run of that window size lays the game out as the window does.
TEST(ExecutableTest, AWindowWiderThanTheDesignShowsItWholeBetweenBars) {
    bvtest::TempDir dir;
    const std::string shot = dir.path() + "/wide.png";
    ProgramRun run = runProgram(dir, "", "--window 1200x600 --screenshot '" + shot + "' --frames 3");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(image->w, 1200);
    ASSERT_EQ(image->h, 600);
    // The design's shape at 600 pixels high is 337 wide, from x = 431.
    const auto columnColours = [image](int x0, int x1) {
        SDL_Rect part{x0, 0, x1 - x0, image->h};
        SDL_Surface* strip = SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_BlitSurface(image, &part, strip, nullptr);
        const size_t colours = distinctColours(strip);
        SDL_FreeSurface(strip);
        return colours;
    };
    EXPECT_EQ(columnColours(0, 429), 1u) << "a bar on the left";
    EXPECT_EQ(columnColours(770, 1200), 1u) << "a bar on the right";
    EXPECT_GT(columnColours(433, 766), 500u) << "the menu between them";
    SDL_FreeSurface(image);

    // Play tapped where that window shows it, replayed without a window: the game starts.
    bvtest::TempDir replayDir;
    const std::string recording = replayDir.path() + "/play.rec";
    std::ofstream(recording) << R"(brickvale-recording 2
seed 7
visit-seeds same
window 1200 600
language en
java-side 0
best 0
need-help 0
sound 1
stored-game ""
frames
0 answer isShowSplashScene "0"
0 answer isShowMoreGameBtn "0"
0 answer isShowRateGameBtn "0"
0 answer isShowAboutBtn "0"
1 step 0 1
2 step 0.0166666675 4
5 touch-began 375 640.949524
6 step 0.0166666675 1
6 touch-ended 375 640.949524
6 answer isBangsScreen "0"
7 step 0.0166666675 14
20 end session: games 1, pieces 0, rows 0, best 0, board cbf29ce484222325
)";
    run = runProgram(replayDir, "", "--headless --replay '" + recording + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "session: games 1, pieces 0, rows 0, best 0, board cbf29ce484222325\n");
}

// A recording's window may come from a larger screen than this one (1280x1024), or be made up: a replay
// in a window keeps within the screen, the recording's shape kept, and still goes the recorded way.
TEST(ExecutableTest, AReplayInAWindowKeepsWithinTheScreen) {
    struct Case {
        std::string recorded;
        std::string opened;
    };
    for (const Case& c : {Case{"4000x3000", "window 1280x960,"}, Case{"600x2400", "window 256x1024,"},
                          Case{"1125x2436", "window 473x1024,"}, Case{"450x800", "window 450x800,"}}) {
        SCOPED_TRACE(c.recorded);
        bvtest::TempDir dir;
        const std::string recording = "'" + dir.path() + "/play.rec'";
        const ProgramRun recorded = runProgram(
            dir, "", "--headless --seed 1 --frames 20 --window " + c.recorded + " --record " + recording);
        ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
        const ProgramRun replayed = runProgram(dir, "", "--replay " + recording);
        EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
        EXPECT_NE(replayed.err.find(c.opened), std::string::npos) << replayed.err;
        EXPECT_EQ(replayed.out, recorded.out);
    }
}

TEST(ExecutableTest, ControllerMappingsFileIsUsedOrItsBrokenLineNamed) {
    bvtest::TempDir dir;
    const std::string file = dir.path() + "/pads.txt";
    const std::string good =
        "03000000de2800000112000001000000,Test Pad,a:b0,b:b1,back:b6,start:b7,leftx:a0,lefty:a1,\n";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the program reads it.
    std::ofstream(file) << good;
    ProgramRun run = runProgram(dir, "BRICKVALE_CONTROLLER_MAPPINGS='" + file + "'", "--frames 2");
    EXPECT_EQ(run.exitCode, 0) << run.err;

    std::ofstream(file) << "# pads\n" << good << "Test Pad,a:b0\n";
    run = runProgram(dir, "BRICKVALE_CONTROLLER_MAPPINGS='" + file + "'", "--frames 2");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("brickvale: controller mapping " + file + ":3 is not understood"),
              std::string::npos)
        << run.err;
}

// What reaches stderr follows the log level; stdout carries only what was asked for.
TEST(ExecutableTest, VersionAndLogLevels) {
    struct Case {
        std::string args;
        std::string out;
        std::string inErr;  // "" : stderr stays empty
    };
    const std::vector<Case> cases = {
        {"--version", "brickvale " BRICKVALE_VERSION "\n", ""},
        {"--frames 2", "", "OpenGL 2.1 context"},
        {"--quiet --frames 2", "", ""},
        {"--log-level error --frames 2", "", ""},
        {"--verbose --frames 2", "", "asset pack: "},
        {"--verbose --headless --frames 2", "", "asset pack: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        bvtest::TempDir dir;
        const ProgramRun run = runProgram(dir, "", c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        if (c.inErr.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
        }
    }
}

// A program copied away from its pack says where it looked, once, and fails.
TEST(ExecutableTest, WithoutAnAssetPackOneLineNamesWhereItLooked) {
    bvtest::TempDir dir;
    const std::string lonely = dir.path() + "/bin/brickvale";
    std::filesystem::create_directories(dir.path() + "/bin");
    std::filesystem::copy_file(BRICKVALE_EXECUTABLE, lonely);
    // The shell can start the copy only if its owner may execute it.
    std::filesystem::permissions(lonely, std::filesystem::perms::owner_all);
    const ProgramRun run = runProgram(dir, "", "--frames 2", lonely);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // Both places follow from where the program lies, in bin: ../share/brickvale and assets/pack
    // beside it. Comparing the whole text also proves that nothing else was printed.
    EXPECT_EQ(run.err, "brickvale: no asset pack found (looked in " + dir.path() + "/share/brickvale, " +
                           dir.path() + "/bin/assets/pack)\n");
}

TEST(ExecutableTest, HelpGoesToStandardOutput) {
    bvtest::TempDir dir;
    const ProgramRun run = runProgram(dir, "", "--help");
    EXPECT_EQ(run.exitCode, 0);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(run.out.rfind("usage: brickvale", 0), 0u);
}

}  // namespace
