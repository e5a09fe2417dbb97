#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/testing/TemporaryDir.h"

namespace bvtest {

// A fresh directory, removed with everything in it when the test ends.
class ScratchDir {
public:
    ScratchDir() : _dir("files"), _path(_dir.path().empty() ? std::string() : _dir.path() + "/") {}

    // With a trailing '/'.
    const std::string& path() const { return _path; }

    // Writes `contents` to path()/relative, making folders as needed; returns the full path.
    std::string write(const std::string& relative, const std::string& contents) const {
        const std::filesystem::path file = std::filesystem::path(_path) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << contents;
        return file.string();
    }

    std::string read(const std::string& relative) const {
        std::ifstream in(std::filesystem::path(_path) / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    engine::testing::TemporaryDir _dir;
    std::string _path;
};

// Collects the engine's log lines while it lives.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { _lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> take() { return std::exchange(_lines, {}); }

private:
    std::vector<std::string> _lines;
};

}  // namespace bvtest
