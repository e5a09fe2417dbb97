#pragma once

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

}  // namespace session_runs
