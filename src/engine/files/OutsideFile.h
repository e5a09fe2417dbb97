#pragma once

#include <cstddef>
#include <string>

namespace engine {

// A file that did not come with the game: one the player keeps (the settings store, the kept program
// binaries and their key) or names (controller mappings, a recording). It is opened without blocking
// and without following a link, and read only when it is a regular file of this user's own and no
// larger than its reader allows: a FIFO, a device, a folder, a planted link or another user's file
// neither hangs the game nor feeds it.
struct OutsideFile {
    enum class Status { Read, Missing, Refused, TooLarge };

    Status status = Status::Missing;
    std::string contents;  // the whole file when read
    std::string problem;   // why it was not read, for the reader's one line

    static OutsideFile read(const std::string& path, size_t maxBytes);
};

}  // namespace engine
