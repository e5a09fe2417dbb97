#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace engine::testing {

// Makes a fresh directory "brickvale-<tag>-XXXXXX" under the system's temporary one; empty when none
// could be made.
inline std::string makeTemporaryDir(const std::string& tag) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("brickvale-" + tag + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return std::string();
    }
    return pattern;
}

// A directory from makeTemporaryDir(), removed with everything in it when this dies.
class TemporaryDir {
public:
    explicit TemporaryDir(const std::string& tag) : _path(makeTemporaryDir(tag)) {}
    ~TemporaryDir() {
        if (!_path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(_path, ignored);
        }
    }
    TemporaryDir(const TemporaryDir&) = delete;
    TemporaryDir& operator=(const TemporaryDir&) = delete;

    // Without a trailing '/'.
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

}  // namespace engine::testing
