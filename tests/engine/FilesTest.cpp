#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "FilesTestSupport.h"
#include "engine/files/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/files/OutsideFile.h"
#include "engine/files/Value.h"

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Sets or clears an environment variable while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // An unset variable leaves `_old` empty, which is not the same as a variable set to empty
        // text; the destructor picks between setting and unsetting by this.
        if (const char* old = std::getenv(name)) {
            // Copies the text, since the pointer from getenv may stop being valid once the
            // variable is changed below.
            _old = old;
        }
        // A null `value` unsets the variable, while "" sets it to empty text. The last argument 1
        // makes setenv replace a value that is already there.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { _old ? ::setenv(_name, _old->c_str(), 1) : ::unsetenv(_name); }
    // A copy would restore the variable a second time, at some other moment.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // The caller's pointer, not a copy, so the name must outlive this object. String literals do.
    const char* _name;
    std::optional<std::string> _old;
};

// Names in `dir` that begin with `prefix`.
std::vector<std::string> namesStartingWith(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> names;
    // The order of entries is unspecified, so callers compare the result with a list of a single
    // name.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a starts-with test.
        if (name.rfind(prefix, 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

class FilesTest : public ::testing::Test {
protected:
    // Runs after all members are built, those of derived fixtures included, so the instance made
    // here already sees the environment a derived fixture has set.
    void SetUp() override { files()->setSearchPaths({dir.path()}); }
    // Runs before the members are destroyed, so the instance goes while the scratch directory and
    // the log capture still exist.
    void TearDown() override { FileUtils::destroyInstance(); }
    // Asks for the instance on each call; a stored pointer would dangle after the tests that call
    // destroyInstance() midway.
    static FileUtils* files() { return FileUtils::getInstance(); }

    // Declared before `log`, and part of the base of FilesFallbackTest, so it is ready when that
    // fixture's members use its path and is removed after they are gone.
    bvtest::ScratchDir dir;
    bvtest::LogCapture log;
};

const char* kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

TEST_F(FilesTest, PropertyListRoundTripKeepsEveryTypeAndNesting) {
    // The texts cover what an XML writer could lose: markup characters and quotes, blanks at both
    // ends, line breaks, tabs, non-ASCII keys, and empty strings, lists and dictionaries.
    const ValueMap original{
        {"count", Value(42)},
        {"negative", Value(-7)},
        {"ratio", Value(0.1)},
        {"on", Value(true)},
        {"off", Value(false)},
        {"empty", Value("")},
        {"markup", Value("a < b && \"c\" > 'd'")},
        {"spaced", Value("  two lines\n\tand a tab  ")},
        {"chinese", Value("继续游戏：最高纪录")},
        {"中文键", Value("value under a Chinese key")},
        {"list", Value(ValueVector{Value(1), Value("two"), Value(ValueVector{Value(false)}),
                                   Value(ValueMap{{"deep", Value(3.5)}})})},
        {"nested", Value(ValueMap{{"inner", Value(ValueMap{{"leaf", Value("叶")}, {"n", Value(0)}})},
                                  {"emptyList", Value(ValueVector{})},
                                  {"emptyDict", Value(ValueMap{})}})},
    };
    const std::string path = dir.path() + "round.plist";
    ASSERT_TRUE(files()->writeValueMapToFile(original, path));

    // Read once by a name relative to the search path and once by absolute path; both must reach
    // the same file.
    EXPECT_EQ(files()->getValueMapFromFile("round.plist"), original);
    EXPECT_EQ(files()->getValueMapFromFile(path), original);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(FilesTest, ReadsHandWrittenPropertyListWithIndentation) {
    dir.write("strings/table.plist", std::string(kPlistHead) + R"(<plist version="1.0">
<dict>
    <key>title</key>
    <string>Game over</string>
    <key>score</key>
    <integer>1200</integer>
    <key>speed</key>
    <real>0.75</real>
    <key>help</key>
    <true/>
    <key>huge</key>
    <integer>99999999999</integer>
    <key>tiny</key>
    <integer>-99999999999</integer>
    <key>far</key>
    <real>1e300</real>
    <key>undefined</key>
    <real>nan</real>
    <key>pages</key>
    <array>
        <string>one</string>
        <string>two</string>
    </array>
</dict>
</plist>
)");
    const ValueMap map = files()->getValueMapFromFile("strings/table.plist");
    // Stops the test here if a key is missing, since map.at() would throw on it below.
    ASSERT_EQ(map.size(), 9u);
    EXPECT_EQ(map.at("huge").asInt(), std::numeric_limits<int>::max());  // saturated, not wrapped
    EXPECT_EQ(map.at("tiny").asInt(), std::numeric_limits<int>::min());
    // The real 1e300 is kept as a real and brought into the int range only when it is read as an
    // integer.
    EXPECT_EQ(map.at("far").asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(map.at("undefined").asInt(), 0);
    EXPECT_EQ(map.at("title").asString(), "Game over");
    EXPECT_EQ(map.at("score").asInt(), 1200);
    EXPECT_EQ(map.at("score").asString(), "1200");  // non-string values have a text form
    EXPECT_DOUBLE_EQ(map.at("speed").asDouble(), 0.75);
    EXPECT_EQ(map.at("speed").asString(), "0.75");
    EXPECT_TRUE(map.at("help").asBool());
    EXPECT_EQ(map.at("help").asString(), "true");
    // An ASSERT, because the next line indexes element 1.
    ASSERT_EQ(map.at("pages").asValueVector().size(), 2u);
    EXPECT_EQ(map.at("pages").asValueVector()[1].asString(), "two");
}

TEST_F(FilesTest, MissingOrMalformedPropertyListReadsEmptyWithOneLogLine) {
    // The names differ from case to case, so a file left by one case is never read by another.
    const struct {
        const char* name;
        const char* contents;  // nullptr: no file
    } cases[] = {
        {"missing.plist", nullptr},
        {"text.plist", "this is not xml"},
        {"truncated.plist", "<plist><dict><key>a</key><string>b</string>"},
        {"array-root.plist", "<plist><array><string>a</string></array></plist>"},
        {"key-without-value.plist", "<plist><dict><key>a</key></dict></plist>"},
        {"value-without-key.plist", "<plist><dict><string>a</string></dict></plist>"},
        {"unknown-element.plist", "<plist><dict><key>a</key><colour>red</colour></dict></plist>"},
        {"empty.plist", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.contents) {
            dir.write(c.name, c.contents);
        }
        // An empty map alone could also come from an empty dictionary; the log line checked next
        // is what tells a failure apart.
        EXPECT_TRUE(files()->getValueMapFromFile(c.name).empty());
        const std::vector<std::string> lines = log.take();
        // Exactly one line per failed read, and an ASSERT because lines[0] is used next.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.name), std::string::npos) << lines[0];
    }
}

TEST_F(FilesTest, SearchPathsAreTriedInOrder) {
    bvtest::ScratchDir second;
    dir.write("shared.txt", "first");
    second.write("shared.txt", "second");
    second.write("only-second.txt", "only");
    // `shared.txt` exists in both directories and must come from the first. `only-second.txt`
    // shows that the search goes on when the first has no match.
    files()->setSearchPaths({dir.path(), second.path()});

    EXPECT_EQ(files()->fullPathForFilename("shared.txt"), dir.path() + "shared.txt");
    EXPECT_EQ(files()->getStringFromFile("shared.txt"), "first");
    EXPECT_EQ(files()->getStringFromFile("only-second.txt"), "only");

    // The directory is already in the list, behind the first one. The `true` puts it at the front,
    // so the same name now reads "second".
    files()->addSearchPath(second.path(), true);
    EXPECT_EQ(files()->getStringFromFile("shared.txt"), "second");
    EXPECT_EQ(files()->getSearchPaths().front(), second.path());

    // A path without its trailing slash works the same.
    std::string bare = dir.path();
    // Drops the '/' that ScratchDir puts at the end of its path.
    bare.pop_back();
    files()->setSearchPaths({bare});
    EXPECT_EQ(files()->getStringFromFile("shared.txt"), "first");
    EXPECT_TRUE(log.take().empty());
}

TEST_F(FilesTest, RelativeSearchPathsGiveAbsoluteFullPaths) {
    dir.write("pack/res/sheet.txt", "sheet");
    char saved[4096];
    // The working directory is shared by the whole process, so it is remembered here and put back
    // at the end.
    ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    for (const std::string relative : {"pack", "pack/", "./pack"}) {
        SCOPED_TRACE(relative);
        // Both paths are set while the scratch directory is the working directory, so "pack" and
        // "data" must be taken as relative to it.
        files()->setSearchPaths({relative});
        files()->setWritablePath("data");
        const std::string full = files()->fullPathForFilename("res/sheet.txt");
        // All three spellings give the same text: no "./" is left in, and exactly one '/' stands
        // between the folder and the file.
        EXPECT_EQ(full, dir.path() + "pack/res/sheet.txt");
        EXPECT_EQ(files()->getWritablePath(), dir.path() + "data/");
        // A full path handed back in resolves to itself, wherever the process goes next.
        ASSERT_EQ(::chdir("/"), 0);
        // Reading by the full path works from "/", where the relative "pack" would lead somewhere
        // else.
        EXPECT_EQ(files()->getStringFromFile(full), "sheet");
        // Goes back so that the next spelling is again relative to the scratch directory.
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    }
    // Without this, later tests would run in a directory that is deleted when this test ends.
    ASSERT_EQ(::chdir(saved), 0);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(FilesTest, AbsentFilesResolveEmptyWithOneLogLineAndProbesStaySilent) {
    dir.write("present.txt", "here");
    ::mkdir((dir.path() + "folder").c_str(), 0755);

    EXPECT_EQ(files()->fullPathForFilename(dir.path() + "present.txt"), dir.path() + "present.txt");
    EXPECT_TRUE(files()->isFileExist("present.txt"));
    EXPECT_TRUE(files()->isFileExist(dir.path() + "present.txt"));
    // Successful lookups log nothing. Taking the log here also starts the counts below from zero.
    EXPECT_TRUE(log.take().empty());

    // "folder" exists but is a directory, and an empty name joined to a search path leads to a
    // directory as well; neither counts as a file.
    for (const std::string name : {"absent.txt", "folder", "", "/no/such/absolute.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(files()->isFileExist(name));
        // isFileExist is a question, so a negative answer logs nothing, while asking for the path
        // or the contents logs one line.
        EXPECT_TRUE(log.take().empty());
        EXPECT_EQ(files()->fullPathForFilename(name), "");
        EXPECT_EQ(log.take().size(), 1u);
        EXPECT_EQ(files()->getStringFromFile(name), "");
        // One line for the whole read: the path lookup and the read must not both report the same
        // absent file.
        EXPECT_EQ(log.take().size(), 1u);
    }
}

TEST_F(FilesTest, BinaryDataIsReadWhole) {
    // The length 8 is given because the text holds a zero byte; without it the string would end
    // after 4 bytes. The "\r\n" would show any line-end translation.
    const std::string bytes("\x89PNG\0\r\n\xff", 8);
    dir.write("blob.bin", bytes);
    const std::vector<uint8_t> data = files()->getDataFromFile("blob.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
}

TEST_F(FilesTest, WritingReplacesTheFileAndLeavesNoTemporary) {
    const std::string path = dir.path() + "out.plist";
    ASSERT_TRUE(files()->writeValueMapToFile({{"v", Value(1)}}, path));
    // The second write meets an existing file and must replace it, so the value read back is 2.
    ASSERT_TRUE(files()->writeValueMapToFile({{"v", Value(2)}}, path));
    EXPECT_EQ(files()->getValueMapFromFile(path).at("v").asInt(), 2);
    // Matching by prefix also catches leftovers with an added suffix, such as "out.plist.tmp".
    EXPECT_EQ(namesStartingWith(dir.path(), "out.plist"), std::vector<std::string>{"out.plist"});

    // Missing parent folders are not created by a write; it returns false and logs one line.
    EXPECT_FALSE(files()->writeValueMapToFile({{"v", Value(3)}}, dir.path() + "no/such/dir/out.plist"));
    EXPECT_EQ(log.take().size(), 1u);
}

// Someone who can write to the folder plants a link where the temporary file used to be made.
TEST_F(FilesTest, ALinkPlantedBesideTheFileIsNeverWrittenThrough) {
    const std::string victim = dir.write("victim.txt", "precious");
    const std::string path = dir.path() + "out.plist";
    // Opening this name for writing would follow the link and overwrite victim.txt.
    ASSERT_EQ(::symlink(victim.c_str(), (path + ".tmp").c_str()), 0);
    // Writes three times, so a temporary name chosen anew for each write meets the planted link on
    // every round.
    for (int v = 1; v <= 3; ++v) {
        ASSERT_TRUE(files()->writeValueMapToFile({{"v", Value(v)}}, path));
    }
    EXPECT_EQ(dir.read("victim.txt"), "precious");
    EXPECT_EQ(files()->getValueMapFromFile(path).at("v").asInt(), 3);
    struct stat info {};
    // lstat describes the link itself. stat would follow it and report the regular file behind it.
    ASSERT_EQ(::lstat((path + ".tmp").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // The planted link is the single name with this prefix, so no temporary file with a longer
    // suffix was left beside it.
    EXPECT_EQ(namesStartingWith(dir.path(), "out.plist.tmp"), std::vector<std::string>{"out.plist.tmp"});
    EXPECT_TRUE(log.take().empty());
}

TEST_F(FilesTest, PropertyListsNestTooDeepOrHoldingTooManyValuesAreRefused) {
    // The dictionary counts as level 1 and each array adds one, so nested(3) is a dictionary
    // holding an array that holds an array with the integer 1.
    const auto nested = [](int depth) {
        std::string xml = std::string(kPlistHead) + "<plist><dict><key>k</key>";
        for (int i = 1; i < depth; ++i) {
            xml += "<array>";
        }
        xml += "<integer>1</integer>";
        for (int i = 1; i < depth; ++i) {
            xml += "</array>";
        }
        return xml + "</dict></plist>";
    };
    bool ok = false;
    FileUtils::parseValueMap(nested(FileUtils::kMaxPropertyListDepth), &ok);
    EXPECT_TRUE(ok);
    // One level past the limit. `ok` is true from the call before, so this also shows that a
    // failure sets it back to false.
    const ValueMap refused = FileUtils::parseValueMap(nested(FileUtils::kMaxPropertyListDepth + 1), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(refused.empty());

    // Holds three values: the true, the array and the false inside it. Neither the keys nor the
    // outer dictionary count.
    const std::string three =
        std::string(kPlistHead) +
        "<plist><dict><key>a</key><true/><key>b</key><array><false/></array></dict></plist>";
    // A limit of 3 is still accepted. The size is 2 because only "a" and "b" are at the top level.
    EXPECT_EQ(FileUtils::parseValueMap(three, &ok, 3).size(), 2u);
    EXPECT_TRUE(ok);
    // One value over the limit refuses the whole document instead of returning the part that fits.
    EXPECT_TRUE(FileUtils::parseValueMap(three, &ok, 2).empty());
    EXPECT_FALSE(ok);
}

// With neither XDG_DATA_HOME nor HOME, the data folder falls back to the temporary directory,
// which TMPDIR points into the scratch directory. The variables are set while the fixture is
// built, before SetUp creates the FileUtils instance.
class FilesFallbackTest : public FilesTest {
protected:
    // Made from the effective user id, so user 1000 gets "brickvale-1000". There is no trailing
    // '/', as lstat, symlink and unlink must act on the name itself.
    std::string expected() const { return dir.path() + "brickvale-" + std::to_string(::geteuid()); }

    ScopedEnv xdg{"XDG_DATA_HOME", nullptr};
    ScopedEnv home{"HOME", nullptr};
    ScopedEnv tmp{"TMPDIR", dir.path().c_str()};
};

TEST_F(FilesFallbackTest, WithoutAHomeTheDataFolderIsAPrivateOneOfThisUser) {
    // This call creates the folder, so it has to come before the checks on disk.
    EXPECT_EQ(files()->getWritablePath(), expected() + "/");
    struct stat info {};
    // lstat does not follow links, so S_ISDIR below holds only for a real directory.
    ASSERT_EQ(::lstat(expected().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask drops the file type bits and leaves the permissions: all for the owner, none for
    // anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_TRUE(log.take().empty());

    // The folder made before is taken again.
    FileUtils::destroyInstance();
    // An existing folder is accepted when it is a real directory owned by this user with mode
    // 0700, as here.
    EXPECT_EQ(files()->getWritablePath(), expected() + "/");
}

TEST_F(FilesFallbackTest, ALinkOrAnotherUsersFolderIsRefusedWithOneLine) {
    const std::string elsewhere = dir.path() + "elsewhere";
    std::filesystem::create_directories(elsewhere);
    // The link leads to a proper directory of the same user, so the refusal rests on its being a
    // link.
    ASSERT_EQ(::symlink(elsewhere.c_str(), expected().c_str()), 0);
    EXPECT_EQ(files()->getWritablePath(), "");
    std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(expected()), std::string::npos) << lines[0];
    // Nothing was created behind the link either.
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));

    // Only root can hand a folder to another user; elsewhere the case cannot be set up.
    if (::geteuid() != 0) {
        // Ends the test here; the link checks above have already run, and any failure among them
        // still counts.
        GTEST_SKIP() << "a folder owned by another user needs root to set up";
    }
    // A new instance works the folder out again instead of keeping the earlier answer.
    FileUtils::destroyInstance();
    // unlink removes the link and leaves its target, which frees the name for a real directory.
    ASSERT_EQ(::unlink(expected().c_str()), 0);
    ASSERT_EQ(::mkdir(expected().c_str(), 0777), 0);
    // The test runs as root at this point, so any user id other than 0 makes the folder someone
    // else's.
    ASSERT_EQ(::chown(expected().c_str(), 54321, 54321), 0);
    EXPECT_EQ(files()->getWritablePath(), "");
    lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    // The message tells this refusal apart from others that also give an empty path.
    EXPECT_NE(lines[0].find("not this user's own"), std::string::npos) << lines[0];
}

TEST_F(FilesTest, WritablePathDefaultsToPerUserDataDirectoryAndIsCreated) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv.
    const std::string savedValue = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
    // SetUp already made an instance; dropping it lets the next one work out its default from the
    // new variable.
    FileUtils::destroyInstance();

    const std::string writable = files()->getWritablePath();
    EXPECT_EQ(writable, dir.path() + "xdg/brickvale/");
    struct stat info {};
    EXPECT_TRUE(::stat(writable.c_str(), &info) == 0 && S_ISDIR(info.st_mode));

    // An explicit path replaces the default, has its missing folders created one inside the other,
    // and comes back with a trailing '/'.
    files()->setWritablePath(dir.path() + "chosen/deeper");
    EXPECT_EQ(files()->getWritablePath(), dir.path() + "chosen/deeper/");
    EXPECT_TRUE(::stat((dir.path() + "chosen/deeper").c_str(), &info) == 0 && S_ISDIR(info.st_mode));

    // The checks above are EXPECTs, which do not leave the function, so the variable is put back
    // even after one fails.
    if (saved) {
        ::setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

TEST_F(FilesTest, TheCacheFolderFollowsXdgThenHomeAndIsCreatedOrNoneWithoutEither) {
    const std::string xdgCache = dir.path() + "xdg-cache";
    const std::string home = dir.path() + "home";
    // The pointers refer to the two strings above, which outlive the table.
    const struct {
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {xdgCache.c_str(), home.c_str(), xdgCache + "/brickvale/"},
        {"relative/cache", home.c_str(), home + "/.cache/brickvale/"},  // XDG asks for an absolute path
        {nullptr, home.c_str(), home + "/.cache/brickvale/"},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        // Both variables are restored at the end of each round, before the next case sets its own.
        ScopedEnv xdg{"XDG_CACHE_HOME", c.xdg};
        ScopedEnv userHome{"HOME", c.home};
        // The instance is the same for all cases, so the cache path has to follow the environment
        // as it is at each call.
        const std::string cache = files()->getCachePath();
        EXPECT_EQ(cache, c.expected) << (c.xdg ? c.xdg : "no XDG_CACHE_HOME");
        struct stat info {};
        // The last case has no folder to look for. The second and third expect the same one, so a
        // folder that already exists is accepted too.
        EXPECT_TRUE(cache.empty() || (::stat(cache.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) << cache;
    }
}

// A link planted where the game's cache folder goes, or a folder someone else made there (in an
// XDG_CACHE_HOME others can write), is refused with one line and nothing is written through it.
TEST_F(FilesTest, TheCacheFolderIsAPrivateOneOfThisUserOrNone) {
    const std::string base = dir.path() + "shared-cache";
    const std::string own = base + "/brickvale";
    ScopedEnv xdg{"XDG_CACHE_HOME", base.c_str()};
    EXPECT_EQ(files()->getCachePath(), own + "/");
    struct stat info {};
    ASSERT_EQ(::lstat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(log.take().empty());

    const std::string elsewhere = dir.path() + "elsewhere";
    std::filesystem::create_directories(elsewhere);
    ASSERT_EQ(::rmdir(own.c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), own.c_str()), 0);
    EXPECT_EQ(files()->getCachePath(), "");
    std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(own + " is a link or not this user's own folder"), std::string::npos) << lines[0];
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));

    if (::geteuid() != 0) {
        GTEST_SKIP() << "a folder owned by another user needs root to set up";
    }
    ASSERT_EQ(::unlink(own.c_str()), 0);
    ASSERT_EQ(::mkdir(own.c_str(), 0777), 0);
    ASSERT_EQ(::chown(own.c_str(), 54321, 54321), 0);
    EXPECT_EQ(files()->getCachePath(), "");
    lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("not this user's own"), std::string::npos) << lines[0];
}

// Each kind of thing that may lie where the game reads a file of its own or one the player names.
TEST_F(FilesTest, AnOutsideFileIsReadOnlyWhenItIsARegularFileOfThisUsersOwnWithinItsSize) {
    using Status = engine::OutsideFile::Status;
    const std::string regular = dir.write("regular", "0123456789");
    const std::string link = dir.path() + "link";
    ASSERT_EQ(::symlink(regular.c_str(), link.c_str()), 0);
    const std::string fifo = dir.path() + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.path() + "folder";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string others = dir.write("others", "theirs");
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(others.c_str(), 54321, 54321), 0);
    }
    const struct {
        std::string path;
        size_t maxBytes;
        Status status;
        std::string contentsOrProblem;
    } cases[] = {
        {regular, 10, Status::Read, "0123456789"},  // at its size limit
        {regular, 9, Status::TooLarge, "larger than 9 bytes"},
        {dir.path() + "missing", 10, Status::Missing, "No such file or directory"},
        {link, 10, Status::Refused, "a link"},
        {fifo, 10, Status::Refused, "not a regular file"},  // and at once: no writer is waited for
        {"/dev/zero", 10, Status::Refused, "not a regular file"},
        {folder, 10, Status::Refused, "not a regular file"},
        {others, 10, root ? Status::Refused : Status::Read, root ? "another user's file" : "theirs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const engine::OutsideFile file = engine::OutsideFile::read(c.path, c.maxBytes);
        EXPECT_EQ(file.status, c.status);
        EXPECT_EQ(file.status == Status::Read ? file.contents : file.problem, c.contentsOrProblem);
    }
}

TEST(FilesValueTest, ConversionsBetweenTypes) {
    // Reals and numeric texts lose their fraction toward zero, so "-3.25" reads as -3. A float
    // keeps its short text "0.1" although its double value is slightly more. As a bool, "true" and
    // "34" are true, while "word" is false.
    const struct {
        Value value;
        int asInt;
        double asDouble;
        bool asBool;
        const char* asString;
    } cases[] = {
        {Value(12), 12, 12.0, true, "12"},
        {Value(0), 0, 0.0, false, "0"},
        {Value(2.5), 2, 2.5, true, "2.5"},
        {Value(0.1f), 0, double(0.1f), true, "0.1"},
        {Value(true), 1, 1.0, true, "true"},
        {Value(false), 0, 0.0, false, "false"},
        {Value("34"), 34, 34.0, true, "34"},
        {Value("-3.25"), -3, -3.25, true, "-3.25"},
        {Value("true"), 0, 0.0, true, "true"},
        {Value("false"), 0, 0.0, false, "false"},
        {Value("word"), 0, 0.0, false, "word"},
        {Value(), 0, 0.0, false, ""},
        {Value(ValueMap{{"a", Value(1)}}), 0, 0.0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
    // Asking a value for a container it does not hold gives an empty one.
    EXPECT_TRUE(Value(5).asValueMap().empty());
    EXPECT_TRUE(Value("x").asValueVector().empty());
}

// Reals and numeric texts beyond the int range read as its nearest end, as integers do; NaN reads as 0.
TEST(FilesValueTest, IntegerReadingSaturatesOutOfRangeNumbers) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // A double holds every int exactly, so 2147483648.0 is exactly one past the end. -2147483647.5
    // is still in range and drops its fraction. Converting an out-of-range real or NaN with a
    // plain cast is undefined in C++, so the range has to be checked first.
    const struct {
        const char* name;
        Value value;
        int asInt;
    } cases[] = {
        {"huge real", Value(1e300), kMax},
        {"huge negative real", Value(-1e300), kMin},
        {"infinity", Value(std::numeric_limits<double>::infinity()), kMax},
        {"just above the range", Value(2147483648.0), kMax},
        {"just below the range", Value(-2147483649.0), kMin},
        {"largest int as a real", Value(2147483647.0), kMax},
        {"real inside the range", Value(-2147483647.5), -2147483647},
        {"nan", Value(std::nan("")), 0},
        {"huge float", Value(3e38f), kMax},
        {"nan float", Value(std::numeric_limits<float>::quiet_NaN()), 0},
        {"long text", Value("99999999999"), kMax},
        {"long negative text", Value("-99999999999"), kMin},
        {"text beyond any integer", Value("123456789012345678901234567890"), kMax},
        {"largest int as text", Value("2147483647"), kMax},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.asInt(), c.asInt) << c.name;
    }
}

TEST(FilesValueTest, CopiesAreDeepAndMovesLeaveNone) {
    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value(2)})}});
    Value copy = original;
    // Replaces the source with an empty map; a copy that shared its contents would lose the list.
    original = Value(ValueMap{});
    ASSERT_EQ(copy.asValueMap().at("list").asValueVector().size(), 2u);

    Value moved = std::move(copy);
    EXPECT_TRUE(copy.isNull());  // NOLINT: the moved-from state is defined
    EXPECT_EQ(moved.asValueMap().at("list").asValueVector()[1].asInt(), 2);
    EXPECT_NE(moved, original);
    EXPECT_NE(Value(1), Value(true));  // same text form, different types
}

// Clears the four locale variables before each test, so the language of the machine running it has
// no influence, and restores them afterwards.
class FilesDeviceTest : public ::testing::Test {
protected:
    static constexpr const char* kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

    void SetUp() override {
        for (const char* name : kVariables) {
            // The flag records whether the variable existed, since empty text alone could mean
            // either unset or set to "".
            const char* value = std::getenv(name);
            saved.emplace_back(value ? value : "", value != nullptr);
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        // The override is held outside the fixture, so it would carry over into later tests; an
        // empty code clears it.
        engine::Device::setLanguageCode("");
        // SetUp stores one entry per name in the same order, so index i fits both arrays.
        for (size_t i = 0; i < saved.size(); ++i) {
            if (saved[i].second) {
                ::setenv(kVariables[i], saved[i].first.c_str(), 1);
            } else {
                ::unsetenv(kVariables[i]);
            }
        }
    }

    std::vector<std::pair<std::string, bool>> saved;
};

TEST_F(FilesDeviceTest, LanguageComesFromOverrideThenEnvironment) {
    // LANGUAGE wins over LC_ALL, and LC_ALL over LANG. Of "zh_CN:en" the first entry counts, cut
    // to "zh". "C" and "POSIX" name no language, so the search moves on: the last row skips the
    // empty LANGUAGE and "C.UTF-8" and ends at "ja". With nothing left the answer is "en".
    const struct {
        const char* language;
        const char* lcAll;
        const char* lang;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, "zh_CN.UTF-8", "zh"},
        {nullptr, nullptr, "zh_TW", "zh"},
        {nullptr, nullptr, "de_DE.UTF-8", "de"},
        {nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, "POSIX", "en"},
        {nullptr, "fr_FR.UTF-8", "zh_CN.UTF-8", "fr"},
        {"zh_CN:en", "fr_FR.UTF-8", "de_DE", "zh"},
        {"", "C.UTF-8", "ja_JP.UTF-8", "ja"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Each row sets or clears all three variables, so nothing is left over from the row
        // before.
        const std::pair<const char*, const char*> settings[] = {
            {"LANGUAGE", c.language}, {"LC_ALL", c.lcAll}, {"LANG", c.lang}};
        for (const auto& [name, value] : settings) {
            if (value) {
                ::setenv(name, value, 1);
            } else {
                ::unsetenv(name);
            }
        }
        EXPECT_EQ(engine::Device::getLanguageCode(), c.expected);
    }

    ::setenv("LANG", "de_DE.UTF-8", 1);
    engine::Device::setLanguageCode("zh");
    // The override beats the German LANG, and clearing it brings "de" back, so the environment is
    // read again.
    EXPECT_EQ(engine::Device::getLanguageCode(), "zh");
    engine::Device::setLanguageCode("");
    EXPECT_EQ(engine::Device::getLanguageCode(), "de");
}

}  // namespace
