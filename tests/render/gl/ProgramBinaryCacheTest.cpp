#include "engine/renderer/gl/ProgramBinaryCache.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TestWindow.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/gl/GLProgramBuilder.h"
#include "engine/testing/TemporaryDir.h"
#include "support/ChildProcess.h"
#include "toolkit/RHShaderNode.h"

namespace engine::gl {
namespace {

namespace fs = std::filesystem;

const char* const kFlat = "uniform vec4 u_mainColor;\nvoid main() { gl_FragColor = u_mainColor; }\n";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Desktop GL only: OpenGL ES 2.0 keeps no program binaries.
class ProgramBinaryCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window =
            bvtest::TestWindow::open({"OpenGL 2.1", SDL_GL_CONTEXT_PROFILE_COMPATIBILITY, 2, 1}, 16, error);
        ASSERT_TRUE(window) << "no GL context (run under xvfb-run): " << error;
        FileUtils::getInstance()->setWritablePath(data.path());
        setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        setLogSink(nullptr);
        window.reset();
        FileUtils::destroyInstance();
    }

    // Built as the renderer builds it: loaded when kept, else compiled and kept.
    static GLuint build(const ProgramBinaryCache& cache) {
        return buildProgram(RHShaderNode::builtInVertexShader(), kFlat, ProgramTarget{false, &cache});
    }
    static GLuint load(const ProgramBinaryCache& cache) {
        return cache.load(adaptShaderSource(RHShaderNode::builtInVertexShader(), false, false),
                          adaptShaderSource(kFlat, true, false));
    }
    // Builds and keeps the program; the kept file's path.
    std::string keepOne() {
        const ProgramBinaryCache cache(folder.path(), false);
        EXPECT_TRUE(cache.isOn());
        glDeleteProgram(build(cache));
        const std::vector<std::string> kept = entries(folder.path());
        return kept.size() == 1 ? kept[0] : "";
    }
    static std::vector<std::string> entries(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().string());
        }
        return names;
    }
    std::vector<std::string> takeLines() { return std::exchange(lines, {}); }

    std::unique_ptr<bvtest::TestWindow> window;
    engine::testing::TemporaryDir data{"data"};
    engine::testing::TemporaryDir folder{"programs"};
    std::vector<std::string> lines;
};

// A file another player's game kept is a file of the same format for the same sources and driver, as
// is one whose driver bytes someone changed and made whole again: only the player's key tells them
// from the player's own.
TEST_F(ProgramBinaryCacheTest, AKeptProgramIsTakenOnlyWhenThisPlayersGameWroteIt) {
    const std::string kept = keepOne();
    ASSERT_FALSE(kept.empty());
    const GLuint own = load(ProgramBinaryCache(folder.path(), false));
    EXPECT_NE(own, 0u) << "the player's own start loads it";
    glDeleteProgram(own);

    engine::testing::TemporaryDir otherPlayer("data");
    FileUtils::getInstance()->setWritablePath(otherPlayer.path());
    const ProgramBinaryCache others(folder.path(), false);
    EXPECT_EQ(load(others), 0u) << "kept under another key";
    const std::string before = readFile(kept);
    glDeleteProgram(build(others));
    EXPECT_TRUE(readFile(kept) != before) << "compiled and kept anew under this player's key";
    const GLuint again = load(ProgramBinaryCache(folder.path(), false));
    EXPECT_NE(again, 0u);
    glDeleteProgram(again);

    // The key and what it signs are for the player's eyes only.
    for (const std::string& path : {kept, otherPlayer.path() + "/" + ProgramBinaryCache::kKeyFile}) {
        SCOPED_TRACE(path);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

// A binary takes the driver down when it is loaded or at the first draw with it: the mark names it
// from the load until a frame drawn with it has been shown, whenever in the frames it was loaded.
TEST_F(ProgramBinaryCacheTest, ALoadedBinaryIsOnTrialUntilAFrameDrawnWithItHasBeenShown) {
    const std::string kept = keepOne();
    ASSERT_FALSE(kept.empty());
    const std::string mark = folder.path() + "/" + ProgramBinaryCache::kLoadingMark;
    const std::string name = fs::path(kept).filename().string();
    const ProgramBinaryCache cache(folder.path(), false);
    const struct {
        int loadedAtFrame;  // 0: before the first
    } cases[] = {{0}, {3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loadedAtFrame);
        for (int frame = 1; frame <= c.loadedAtFrame; ++frame) {
            cache.frameStarts();
        }
        const GLuint loaded = load(cache);
        ASSERT_NE(loaded, 0u);
        glDeleteProgram(loaded);
        EXPECT_EQ(readFile(mark), name + "\n") << "on trial from the load";
        cache.frameStarts();  // the frame drawing with it begins
        EXPECT_TRUE(fs::exists(mark)) << "not shown yet";
        cache.frameStarts();  // the frame after it
        EXPECT_FALSE(fs::exists(mark));
    }
    {
        const ProgramBinaryCache ending(folder.path(), false);
        glDeleteProgram(load(ending));
        EXPECT_TRUE(fs::exists(mark));
    }
    EXPECT_FALSE(fs::exists(mark)) << "a start that ends in order took no harm";
    EXPECT_TRUE(takeLines().empty());
}

// A start that ended between loading a binary and showing a frame drawn with it (a crash in the
// driver, an exhausted memory, a kill) left the mark naming it: the next start says so once, removes
// the binaries named and loads none.
TEST_F(ProgramBinaryCacheTest, AStartThatEndedWithBinariesOnTrialIsFoundByTheNextWhichLoadsNothing) {
    const std::string kept = keepOne();
    ASSERT_FALSE(kept.empty());
    const std::string mark = folder.path() + "/" + ProgramBinaryCache::kLoadingMark;
    std::ofstream(mark) << fs::path(kept).filename().string() << "\n../settings.plist\n";
    std::ofstream(data.path() + "/settings.plist") << "precious";
    takeLines();

    const ProgramBinaryCache next(folder.path(), false);
    std::vector<std::string> said = takeLines();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("showing a frame drawn with them; this start compiles every program and removed " +
                           kept),
              std::string::npos)
        << said[0];
    EXPECT_EQ(readFile(data.path() + "/settings.plist"), "precious") << "a mark names only kept binaries";
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(mark));
    EXPECT_EQ(load(next), 0u);
    glDeleteProgram(build(next));
    EXPECT_TRUE(fs::exists(kept)) << "compiled and kept again";
    EXPECT_EQ(load(next), 0u) << "nothing is loaded for the rest of that start";

    const GLuint later = load(ProgramBinaryCache(folder.path(), false));
    EXPECT_NE(later, 0u) << "the start after that loads again";
    glDeleteProgram(later);
    EXPECT_TRUE(takeLines().empty()) << "said once";
}

// Where the folder goes (an XDG_CACHE_HOME others can write) lies a link to the player's data folder,
// or a folder someone else made: the cache keeps nothing and writes nothing through it.
TEST_F(ProgramBinaryCacheTest, AProgramFolderThatIsALinkOrAnotherUsersKeepsNothing) {
    engine::testing::TemporaryDir base("cache");
    const std::string link = base.path() + "/linked";
    ASSERT_EQ(::symlink(data.path().c_str(), link.c_str()), 0);
    std::vector<std::string> planted = {link};
    if (::geteuid() == 0) {
        const std::string theirs = base.path() + "/theirs";
        ASSERT_EQ(::mkdir(theirs.c_str(), 0777), 0);
        ASSERT_EQ(::chown(theirs.c_str(), 54321, 54321), 0);
        planted.push_back(theirs);
    }
    for (const std::string& folderPath : planted) {
        SCOPED_TRACE(folderPath);
        const ProgramBinaryCache cache(folderPath, false);
        EXPECT_FALSE(cache.isOn());
        const std::vector<std::string> said = takeLines();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(folderPath + " is a link or not this user's own folder"), std::string::npos)
            << said[0];
        const GLuint program = build(cache);
        EXPECT_NE(program, 0u) << "compiled all the same";
        glDeleteProgram(program);
    }
    EXPECT_TRUE(fs::is_empty(data.path())) << "nothing written into the player's data folder";
    if (planted.size() > 1) {
        EXPECT_TRUE(fs::is_empty(planted[1]));
    }
}

// The temporaries were named after the hash, the same for every player of a build on a driver, and
// the process id: anyone could plant a link at the next one and have the game write through it.
TEST_F(ProgramBinaryCacheTest, AKeptFileIsMadeUnderAFreshNameSoALinkPlantedBesideItIsNeverFollowed) {
    const std::string kept = keepOne();
    ASSERT_FALSE(kept.empty());
    ASSERT_TRUE(fs::remove(kept));
    const std::string victim = data.path() + "/settings.plist";
    std::ofstream(victim) << "precious";
    for (pid_t pid = ::getpid(); pid < ::getpid() + 8; ++pid) {
        const std::string planted = kept + ".tmp-" + std::to_string(pid);
        ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
    }
    glDeleteProgram(build(ProgramBinaryCache(folder.path(), false)));
    EXPECT_EQ(readFile(victim), "precious");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(kept)));
    const GLuint loaded = load(ProgramBinaryCache(folder.path(), false));
    EXPECT_NE(loaded, 0u);
    glDeleteProgram(loaded);
}

// A FIFO at a kept program held the start up for ever; a folder there is no program either. Each is
// passed over with one line and the program compiled.
TEST_F(ProgramBinaryCacheTest, AFifoOrAFolderAtAKeptProgramIsPassedOverAtOnceWithOneLine) {
    const std::string kept = keepOne();
    ASSERT_FALSE(kept.empty());
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a folder");
        fs::remove(kept);
        ASSERT_EQ(fifo ? ::mkfifo(kept.c_str(), 0600) : ::mkdir(kept.c_str(), 0700), 0);
        const ProgramBinaryCache cache(folder.path(), false);
        takeLines();
        const int passedOver = bvtest::exitStatusOfChild([&] {
            const bool none = load(cache) == 0;
            return none && lines.size() == 1 && lines[0].find(kept) != std::string::npos &&
                           lines[0].find("not a regular file") != std::string::npos
                       ? 0
                       : 1;
        });
        EXPECT_EQ(passedOver, 0) << "1: loaded, or no line naming the file and why; -1: it hung";
    }
}

}  // namespace
}  // namespace engine::gl
