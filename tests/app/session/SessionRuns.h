#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/session/Recording.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/testing/TemporaryDir.h"
#include "rules/GameRecord.h"
#include "save/GameData.h"

// The program itself, run as a player runs it: seeded, recorded, replayed and played by its own player,
// each run in a folder of its own with a home of its own.
namespace session_runs {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::vector<std::string> out;  // stdout lines
    std::vector<std::string> err;  // stderr lines, the log's seed lines left out
    std::string session() const { return out.empty() ? std::string() : out.back(); }
};

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

class SessionRunTest : public ::testing::Test {
protected:
    SessionRunTest() { fs::create_directory(path("tmp")); }

    std::string path(const std::string& name) const { return dir_.path() + "/" + name; }

    // The player's own data lives under this home; only runs without --data-dir may use it. Temporary
    // folders are made in tmp/. `shellFirst` runs in the program's shell before it starts.
    Outcome run(const std::vector<std::string>& args, const std::string& shellFirst = "") {
        std::string command = "cd '" + dir_.path() + "' && " + shellFirst + " HOME='" + path("home") +
                              "' XDG_DATA_HOME='" + path("xdg") + "' TMPDIR='" + path("tmp") + "' '" +
                              program_ + "'";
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

    // A headless replay of `recording`, sent `signal` once it has begun: the log's first seed line
    // (--verbose) comes when its temporary data folder is made and the game is about to launch.
    Outcome replayEndedBy(int signal, const std::string& recording) {
        int out[2];
        int err[2];
        if (pipe(out) != 0 || pipe(err) != 0) {
            return Outcome();
        }
        std::string command = "cd '" + dir_.path() + "' && HOME='" + path("home") + "' XDG_DATA_HOME='" +
                              path("xdg") + "' TMPDIR='" + path("tmp") + "' exec '" + program_ +
                              "' --headless --verbose --replay '" + path(recording) + "'";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        for (const int fd : {out[0], out[1], err[0], err[1]}) {
            posix_spawn_file_actions_addclose(&actions, fd);
        }
        // Whatever this process was started with, the program meets the signals as a shell's
        // foreground command does.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigset_t stops;
        sigemptyset(&none);
        sigemptyset(&stops);
        sigaddset(&stops, SIGINT);
        sigaddset(&stops, SIGTERM);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &stops);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        char shell[] = "/bin/sh";
        char dashC[] = "-c";
        char* argv[] = {shell, dashC, command.data(), nullptr};
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, shell, &actions, &attributes, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        close(out[1]);
        close(err[1]);
        Outcome result;
        if (spawned != 0) {
            close(out[0]);
            close(err[0]);
            return result;
        }
        std::FILE* errors = fdopen(err[0], "r");
        bool begun = false;
        for (std::string line; readLine(errors, line);) {
            if (line.rfind("random seed: ", 0) != 0) {
                result.err.push_back(line);
            } else if (!begun) {
                begun = true;
                kill(pid, signal);
            }
        }
        std::fclose(errors);
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<size_t>(n));
        }
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = lines(text);
        return result;
    }

    static bool readLine(std::FILE* in, std::string& line) {
        line.clear();
        for (int c; (c = std::fgetc(in)) != EOF;) {
            if (c == '\n') {
                return true;
            }
            line += static_cast<char>(c);
        }
        return !line.empty();
    }

    // A stored game whose board is full up to row 21 but for one covered hole a row: the next game
    // played from it is lost with its first piece.
    void storeAlmostLostGame(const std::string& dataDir) {
        std::string record = GameRecord::formatHeader(200, 1, 0);
        for (int y = 0; y < 22; ++y) {
            for (int x = 0; x < 10; ++x) {
                if (x != (y * 3) % 10) {
                    record += GameRecord::formatEntry(x, y, 1 + (x + y) % 7);
                }
            }
        }
        storeGame(dataDir, record);
    }

    // The unfinished game `record` and, when given, a best score, as the game keeps them in `dataDir`.
    void storeGame(const std::string& dataDir, const std::string& record, int bestScore = 0) {
        engine::FileUtils::getInstance()->setWritablePath(path(dataDir));
        GameData::getInstance()->setInCompleteGame(record);
        if (bestScore > 0) {
            GameData::getInstance()->recordHighScore(bestScore);
        }
        GameData::releaseInstance();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
    }

    // Every file under `dir` with its content, to tell whether a run changed any.
    std::vector<std::string> filesUnder(const std::string& dir) const {
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(path(dir), error)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path().string() + ": " + readFile(entry.path().string()));
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    engine::testing::TemporaryDir dir_{"session"};
    std::string program_ = BRICKVALE_PROGRAM;  // what run() starts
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

}  // namespace session_runs
