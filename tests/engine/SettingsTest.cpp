#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FilesTestSupport.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "support/ChildProcess.h"

using engine::FileUtils;
using engine::UserDefault;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::getInstance()->setWritablePath(dir.path()); }
    void TearDown() override {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
    }
    static UserDefault* store() { return UserDefault::getInstance(); }
    // Simulates a restart of the application.
    static UserDefault* reopened() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    std::vector<std::string> damagedFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(std::string(UserDefault::kFileName) + ".damaged-", 0) == 0) {
                names.push_back(name);
            }
        }
        return names;
    }
    std::vector<std::string> temporaries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(std::string(UserDefault::kFileName) + ".tmp-", 0) == 0) {
                names.push_back(name);
            }
        }
        return names;
    }
    ino_t inode() const {
        struct stat info {};
        return ::stat(store()->getFilePath().c_str(), &info) == 0 ? info.st_ino : 0;
    }

    bvtest::ScratchDir dir;
    bvtest::LogCapture log;
};

TEST_F(SettingsTest, FlushedValuesSurviveARestartAndUnflushedOnesDoNot) {
    EXPECT_EQ(store()->getFilePath(), dir.path() + UserDefault::kFileName);
    EXPECT_EQ(store()->getIntegerForKey("score", 5), 5);
    EXPECT_TRUE(store()->getBoolForKey("sound", true));
    EXPECT_EQ(store()->getStringForKey("record", "none"), "none");

    store()->setIntegerForKey("score", 1234);
    store()->setIntegerForKey("negative", -8);
    store()->setBoolForKey("sound", false);
    store()->setStringForKey("record", "3=0=0=1-2-3#继续");
    store()->setFloatForKey("volume", 0.25f);
    ASSERT_TRUE(store()->flush());
    store()->setIntegerForKey("score", 99);  // never flushed

    UserDefault* again = reopened();
    EXPECT_EQ(again->getIntegerForKey("score"), 1234);
    EXPECT_EQ(again->getIntegerForKey("negative"), -8);
    // The default is the opposite of the saved value, so a lost entry cannot pass for a kept one.
    EXPECT_FALSE(again->getBoolForKey("sound", true));
    EXPECT_EQ(again->getStringForKey("record"), "3=0=0=1-2-3#继续");
    EXPECT_FLOAT_EQ(again->getFloatForKey("volume"), 0.25f);

    again->deleteValueForKey("record");
    ASSERT_TRUE(again->flush());
    EXPECT_EQ(reopened()->getStringForKey("record", "gone"), "gone");
    EXPECT_TRUE(log.take().empty());
}

TEST_F(SettingsTest, FlushWithoutChangeWritesNothing) {
    store()->setIntegerForKey("a", 1);
    ASSERT_TRUE(store()->flush());
    const ino_t written = inode();
    ASSERT_NE(written, 0u);

    store()->setIntegerForKey("a", 1);  // the value it already has
    ASSERT_TRUE(store()->flush());
    EXPECT_EQ(inode(), written);

    store()->setIntegerForKey("a", 2);
    ASSERT_TRUE(store()->flush());
    EXPECT_NE(inode(), written);  // a new file was renamed into place

    // Values read back from the file compare equal to the same values set again.
    store()->setFloatForKey("volume", 0.1f);
    store()->setBoolForKey("on", true);
    store()->setStringForKey("text", "继续");
    ASSERT_TRUE(store()->flush());
    // From here on the values in memory come from the file's text and no longer from the setters.
    reopened();
    const ino_t reread = inode();
    store()->setFloatForKey("volume", 0.1f);
    store()->setBoolForKey("on", true);
    store()->setStringForKey("text", "继续");
    store()->setIntegerForKey("a", 2);
    ASSERT_TRUE(store()->flush());
    EXPECT_EQ(inode(), reread);
    // Compared exactly, as 0.1 has no exact binary form and must still come back from its text as
    // the same float.
    EXPECT_EQ(store()->getFloatForKey("volume"), 0.1f);
}

// A well-formed store of `keys` keys, padded with `padding` bytes of white space.
std::string storeOf(size_t keys, size_t padding = 0) {
    std::string xml = "<plist><dict>";
    for (size_t k = 0; k < keys; ++k) {
        xml += "<key>k" + std::to_string(k) + "</key><integer>1</integer>";
    }
    // White space between the entries and the closing tag leaves the XML well-formed, so the
    // padding changes nothing but the size.
    return xml + std::string(padding, ' ') + "</dict></plist>";
}

TEST_F(SettingsTest, DamagedFileIsMovedAsideKeptAndReadAsEmpty) {
    // Each text is unusable for a different reason. The size case pads with the full byte limit,
    // so its tags alone push it over.
    const std::string damaged[] = {
        "<plist><dict><key>score</key><integer>12",            // cut off mid-write
        "",                                                    // empty
        "\x01\x02 binary junk \xff",                           // not XML
        "<plist><array><integer>1</integer></array></plist>",  // not a dictionary
        storeOf(UserDefault::kMaxValues + 1),                  // too many keys
        storeOf(1, UserDefault::kMaxFileBytes),                // too large
        "<plist><dict><key>k</key>" +
            [] {
                std::string deep;
                // Wraps an empty text 40 times, giving arrays nested 40 deep.
                for (int i = 0; i < 40; ++i) {
                    deep = "<array>" + deep + "</array>";
                }
                return deep;
            }() +
            "</dict></plist>",  // nested too deep
    };
    // Exactly the limit still parses, so the case with one key more fails because of its count and
    // not for some other flaw in storeOf().
    EXPECT_EQ(FileUtils::parseValueMap(storeOf(UserDefault::kMaxValues)).size(), UserDefault::kMaxValues);
    for (const std::string& contents : damaged) {
        // Cut to 80 characters because some of the contents are huge.
        SCOPED_TRACE(contents.substr(0, 80));
        // The old store has to go before the folder is emptied, so that the next store() reads the
        // new contents. remove_all deletes the folder itself too, hence the call that creates it
        // again.
        UserDefault::destroyInstance();
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        dir.write(UserDefault::kFileName, contents);

        // This first access reads the file. The default must come back even for the text that was
        // cut off after "12": no part of a damaged file is used.
        EXPECT_EQ(store()->getIntegerForKey("score", -1), -1);
        const std::vector<std::string> lines = log.take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(UserDefault::kFileName), std::string::npos);

        const std::vector<std::string> aside = damagedFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(dir.read(aside[0]), contents);
        // The log line has to name the copy as well, so that a user can find it.
        EXPECT_NE(lines[0].find(aside[0]), std::string::npos) << lines[0];
        EXPECT_FALSE(std::filesystem::exists(store()->getFilePath()));

        // The store works again and the kept copy is not touched.
        store()->setIntegerForKey("score", 7);
        ASSERT_TRUE(store()->flush());
        EXPECT_EQ(reopened()->getIntegerForKey("score"), 7);
        EXPECT_EQ(damagedFiles(), aside);
        EXPECT_TRUE(log.take().empty());
    }
}

// A store at its limits is still a store.
TEST_F(SettingsTest, AStoreAtTheLimitsReadsWhole) {
    dir.write(UserDefault::kFileName, storeOf(UserDefault::kMaxValues));
    EXPECT_EQ(store()->getIntegerForKey("k0"), 1);
    // Keys count from k0, so the last is one below the limit; reading both ends shows that nothing
    // was cut off.
    EXPECT_EQ(store()->getIntegerForKey("k" + std::to_string(UserDefault::kMaxValues - 1)), 1);
    EXPECT_TRUE(damagedFiles().empty());
    EXPECT_TRUE(log.take().empty());
}

TEST_F(SettingsTest, AFlushNeverWritesThroughALinkAtTheOldTemporaryName) {
    const std::string victim = dir.write("victim", "precious");
    // A flush that opened this fixed name for writing would follow the link and overwrite the
    // victim. The score must still be saved by another way.
    ASSERT_EQ(::symlink(victim.c_str(), (store()->getFilePath() + ".tmp").c_str()), 0);
    store()->setIntegerForKey("score", 9);
    ASSERT_TRUE(store()->flush());
    EXPECT_EQ(dir.read("victim"), "precious");
    EXPECT_EQ(reopened()->getIntegerForKey("score"), 9);
}

// What a player whose store cannot be read sees, reported as a bit mask for a child process.
enum UnreadableStoreFinding {
    kNoLine = 1,
    kScoreNotDefault = 2,
    kFlushWroteOrClaimedTo = 4,
};

// Returns its findings instead of using test macros, because a failure recorded in a forked child
// would not reach the parent's test result. It captures the log itself for the same reason: what
// the child logs stays in the child.
int playWithUnreadableStore(const std::string& dir) {
    bvtest::LogCapture log;
    FileUtils::getInstance()->setWritablePath(dir);
    UserDefault* store = UserDefault::getInstance();
    int findings = 0;
    // The store has just tried to read its file, so its one line about the failure must be there
    // already.
    const std::vector<std::string> lines = log.take();
    if (lines.size() != 1 || lines[0].find("cannot be read") == std::string::npos) {
        findings |= kNoLine;
    }
    if (store->getIntegerForKey("score", -1) != -1) {
        findings |= kScoreNotDefault;
    }
    store->setIntegerForKey("score", 1);
    // A false result is wanted here: a store that could not read its file must neither replace it
    // nor claim that it saved.
    if (store->flush()) {
        findings |= kFlushWroteOrClaimedTo;
    }
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
    return findings;
}

// Root reads every file whatever its mode, so as root the player is a child process that has given
// up root for an unprivileged user first.
TEST_F(SettingsTest, AStoreThatCannotBeReadIsLeftInPlaceAndNeverSavedOver) {
    const std::string kept = "<plist><dict><key>score</key><integer>800</integer></dict></plist>";
    const std::string path = dir.write(UserDefault::kFileName, kept);
    // store() has not been called yet in this test, so the file is first read under the new mode,
    // in the process that plays.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    int findings = 0;
    if (::geteuid() == 0) {
        // With the folder writable, a save that does not happen is the store's own decision and
        // not a lack of permission.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);  // the unprivileged player may write here
        // Climbs to the root, which is its own parent and ends the loop. Each folder on the way
        // needs the execute bit for others, or the child could not even reach the file and the
        // test would prove nothing about its mode.
        for (std::filesystem::path up = std::filesystem::path(dir.path()).parent_path();
             up != up.parent_path(); up = up.parent_path()) {
            struct stat info {};
            ASSERT_EQ(::stat(up.c_str(), &info), 0);
            ASSERT_TRUE(info.st_mode & S_IXOTH) << up << " cannot be passed by an unprivileged user";
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const uid_t nobody = 65534;
            // The order matters: once the user id is given up, the process may no longer change
            // its groups. Setting the real, effective and saved ids together leaves no way back to
            // root.
            if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
                ::setresuid(nobody, nobody, nobody) != 0) {
                _exit(100);
            }
            // _exit skips destructors and exit handlers, so the child neither deletes the scratch
            // folder nor ends the test run a second time.
            _exit(playWithUnreadableStore(dir.path()));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 100) << "could not become an unprivileged user";
        findings = WEXITSTATUS(status);
    } else {
        findings = playWithUnreadableStore(dir.path());
    }
    EXPECT_FALSE(findings & kNoLine);
    EXPECT_FALSE(findings & kScoreNotDefault);
    EXPECT_FALSE(findings & kFlushWroteOrClaimedTo);
    // Readable again for the comparison below; until here mode 0 would keep an ordinary user out.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(dir.read(UserDefault::kFileName), kept);
    EXPECT_TRUE(damagedFiles().empty());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    // The store file is alone in its folder: no temporary file and no copy moved aside was left
    // behind.
    EXPECT_EQ(names, std::vector<std::string>{UserDefault::kFileName});
}

// A FIFO at the store would hold the start up for ever; a link or another user's file is no store of
// the player's. Each is left as it is, said once, and never saved over.
TEST_F(SettingsTest, AStoreThatIsNotARegularFileOfThisUsersOwnIsLeftAloneAndNeverSavedOver) {
    const std::string kept = "<plist><dict><key>score</key><integer>800</integer></dict></plist>";
    const std::string elsewhere = dir.write("elsewhere.plist", kept);
    const std::string path = dir.path() + UserDefault::kFileName;
    const struct {
        const char* what;
        std::function<bool()> plant;
    } cases[] = {
        {"a FIFO", [&] { return ::mkfifo(path.c_str(), 0600) == 0; }},
        {"a link to a store", [&] { return ::symlink(elsewhere.c_str(), path.c_str()) == 0; }},
        {"another user's store",
         [&] {
             return dir.write(UserDefault::kFileName, kept) == path &&
                    ::chown(path.c_str(), 54321, 54321) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        if (std::string(c.what) == "another user's store" && ::geteuid() != 0) {
            continue;  // only root can give a file away
        }
        ASSERT_TRUE(c.plant());
        struct stat before {};
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);
        const int findings = bvtest::exitStatusOfChild([&] { return playWithUnreadableStore(dir.path()); });
        EXPECT_EQ(findings, 0) << "1: no line, 2: not the defaults, 4: saved; -1: the start hung or crashed";
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(dir.read("elsewhere.plist"), kept);
        EXPECT_TRUE(damagedFiles().empty());
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"elsewhere.plist", UserDefault::kFileName}));
    }
}

// Saves killed between their write and their rename leave their temporaries; the next start takes
// away those and nothing that only looks like them.
TEST_F(SettingsTest, WhatKilledSavesLeftIsRemovedAtStartAndNothingElse) {
    dir.write(UserDefault::kFileName, "<plist><dict><key>score</key><integer>5</integer></dict></plist>");
    const std::string victim = dir.write("victim", "precious");
    for (const char* stale : {"settings.plist.tmp-a1b2c3d4", "settings.plist.tmp-zzzzzzzz"}) {
        dir.write(stale, "<plist><dict><key>sc");
    }
    std::vector<std::string> kept = {UserDefault::kFileName,        "victim",
                                     "settings.plist.tmp-a1b2c3d",  "settings.plist.tmp-a1b2c3d45",
                                     "settings.plist.tmp-A1B2C3D4", "other.plist.tmp-a1b2c3d4",
                                     "settings.plist.tmp-linklink", "settings.plist.tmp-folder00",
                                     "settings.plist.tmp-fifo0000"};
    for (size_t i = 2; i < 6; ++i) {
        dir.write(kept[i], "not ours");
    }
    ASSERT_EQ(::symlink(victim.c_str(), (dir.path() + "settings.plist.tmp-linklink").c_str()), 0);
    ASSERT_EQ(::mkdir((dir.path() + "settings.plist.tmp-folder00").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((dir.path() + "settings.plist.tmp-fifo0000").c_str(), 0600), 0);
    if (::geteuid() == 0) {
        const std::string others = dir.write("settings.plist.tmp-others00", "another user's");
        ASSERT_EQ(::chown(others.c_str(), 54321, 54321), 0);
        kept.push_back("settings.plist.tmp-others00");
    }
    EXPECT_EQ(store()->getIntegerForKey("score"), 5);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names, kept);
    EXPECT_EQ(dir.read("victim"), "precious");
    EXPECT_TRUE(log.take().empty());
}

TEST_F(SettingsTest, WithoutADataFolderTheStorePlaysInMemoryAndSavesNothing) {
    // Drops the path given in SetUp, so that the data folder has to be found from the environment.
    FileUtils::destroyInstance();
    const std::string elsewhere = dir.path() + "elsewhere";
    std::filesystem::create_directories(elsewhere);
    const std::string fallback = dir.path() + "brickvale-" + std::to_string(::geteuid());
    // Puts a link where the per-user folder under TMPDIR would be. The store has to refuse it, and
    // the folder it leads to must stay empty.
    ASSERT_EQ(::symlink(elsewhere.c_str(), fallback.c_str()), 0);
    const char* saved[] = {std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("TMPDIR")};
    // The texts are copied because pointers from getenv may not survive the changes below.
    // Afterwards the pointers serve only to tell whether a variable was set at all.
    const std::string savedValues[] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "",
                                       saved[2] ? saved[2] : ""};
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    ::setenv("TMPDIR", dir.path().c_str(), 1);
    // EXPECT is used from here to the restoring loop, since a failing ASSERT would return and
    // leave the changed environment to later tests.
    store()->setIntegerForKey("score", 5);
    EXPECT_EQ(store()->getIntegerForKey("score"), 5);
    EXPECT_FALSE(store()->flush());
    EXPECT_EQ(log.take().size(), 1u);  // the refused folder, said once
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    const char* names[] = {"XDG_DATA_HOME", "HOME", "TMPDIR"};
    for (int i = 0; i < 3; ++i) {
        // A variable that was unset is removed again, which is not the same as setting it to an
        // empty text.
        saved[i] ? ::setenv(names[i], savedValues[i].c_str(), 1) : ::unsetenv(names[i]);
    }
}

TEST_F(SettingsTest, SecondDamagedFileDoesNotReplaceTheFirst) {
    dir.write(UserDefault::kFileName, "<broken");
    // The call alone does the work: creating the store reads the broken file and moves it aside.
    store();
    UserDefault::destroyInstance();
    dir.write(UserDefault::kFileName, "<broken again");
    store();
    const std::vector<std::string> aside = damagedFiles();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents{dir.read(aside[0]), dir.read(aside[1])};
    // A directory is listed in no fixed order, so the contents are sorted before they are
    // compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"<broken", "<broken again"}));
}

constexpr int kKeysPerGeneration = 200;

// The child flushes generation after generation (each one a complete set of values naming its
// generation) and reports each flush through the pipe.
[[noreturn]] void writeGenerations(const std::string& dir, int reportFd) {
    FileUtils::getInstance()->setWritablePath(dir);
    UserDefault* store = UserDefault::getInstance();
    for (int generation = 1;; ++generation) {
        store->setIntegerForKey("generation", generation);
        for (int key = 0; key < kKeysPerGeneration; ++key) {
            store->setStringForKey("key" + std::to_string(key),
                                   std::to_string(generation) + ":" + std::string(size_t(40 + key % 7), 'x'));
        }
        if (!store->flush()) {
            _exit(2);
        }
        // Sent only after the flush returned, so the reports can lag behind the file but never run
        // ahead of it.
        const char tick = 1;
        if (write(reportFd, &tick, 1) != 1) {
            _exit(3);
        }
    }
}

// The generation every value of the map names, or -1 when they disagree or some are missing.
int generationOf(const engine::ValueMap& values) {
    const auto found = values.find("generation");
    // The one extra entry is "generation" itself. A map with half its keys from generation 4 and
    // half from 5 fails in the loop below.
    if (found == values.end() || values.size() != size_t(kKeysPerGeneration) + 1) {
        return -1;
    }
    const std::string generation = found->second.asString();
    for (int key = 0; key < kKeysPerGeneration; ++key) {
        const std::string value = values.at("key" + std::to_string(key)).asString();
        if (value.substr(0, value.find(':')) != generation) {
            return -1;
        }
    }
    return found->second.asInt();
}

TEST_F(SettingsTest, WriterKilledDuringFlushesLeavesACompleteStore) {
    // Many kills, each after a different number of flushes. Until the kill the test reads the file
    // over and over, so both a reader racing the writer and the kill itself meet flushes in every phase.
    for (int flushesBeforeKill = 1; flushesBeforeKill <= 25; ++flushesBeforeKill) {
        SCOPED_TRACE(flushesBeforeKill);
        UserDefault::destroyInstance();
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            writeGenerations(dir.path(), report[1]);
        }
        close(report[1]);
        ASSERT_EQ(fcntl(report[0], F_SETFL, O_NONBLOCK), 0);

        int flushed = 0;
        int reads = 0;
        int badReads = 0;
        char tick;
        while (flushed < flushesBeforeKill) {
            const std::string xml = dir.read(UserDefault::kFileName);
            if (!xml.empty()) {
                ++reads;
                bool parsed = false;
                const engine::ValueMap values = FileUtils::parseValueMap(xml, &parsed);
                badReads += !parsed || generationOf(values) < 1;
            }
            const ssize_t n = read(report[0], &tick, 1);
            if (n == 1) {
                ++flushed;
            } else if (n == 0) {
                break;  // the writer is gone
            }
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_EQ(flushed, flushesBeforeKill) << "the writer stopped by itself";
        ASSERT_TRUE(WIFSIGNALED(status));
        // The writer may have run ahead of our reading: count every flush it reported.
        ASSERT_EQ(fcntl(report[0], F_SETFL, 0), 0);
        while (read(report[0], &tick, 1) == 1) {
            ++flushed;
        }
        close(report[0]);
        EXPECT_EQ(badReads, 0) << "of " << reads << " reads while the writer ran";

        UserDefault* after = UserDefault::getInstance();
        EXPECT_TRUE(temporaries().empty()) << "what the killed save left is gone at the restart";
        const int generation = after->getIntegerForKey("generation");
        // The last reported flush, or one more that completed before its report; never a mix.
        EXPECT_TRUE(generation == flushed || generation == flushed + 1) << generation << " after " << flushed;
        for (int key = 0; key < kKeysPerGeneration; ++key) {
            const std::string value = after->getStringForKey("key" + std::to_string(key));
            ASSERT_EQ(value.substr(0, value.find(':')), std::to_string(generation)) << "key" << key;
        }
        EXPECT_TRUE(damagedFiles().empty());
        EXPECT_TRUE(log.take().empty());
    }
}

}  // namespace
