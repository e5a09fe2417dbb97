#include "engine/files/OutsideFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

OutsideFile refused(OutsideFile::Status status, std::string problem) {
    OutsideFile file;
    file.status = status;
    file.problem = std::move(problem);
    return file;
}

OutsideFile tooLarge(size_t maxBytes) {
    return refused(OutsideFile::Status::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
}

// Up to one byte past `maxBytes`, so a file that grew since it was measured shows as too large.
bool readAtMost(int fd, size_t maxBytes, std::string& contents) {
    char buffer[16384];
    while (contents.size() <= maxBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n == 0;
        }
        contents.append(buffer, size_t(n));
    }
    return true;
}

OutsideFile readOpen(int fd, size_t maxBytes) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return refused(OutsideFile::Status::Refused, std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return refused(OutsideFile::Status::Refused, "not a regular file");
    }
    if (info.st_uid != ::geteuid()) {
        return refused(OutsideFile::Status::Refused, "another user's file");
    }
    if (uintmax_t(info.st_size) > maxBytes) {
        return tooLarge(maxBytes);
    }
    OutsideFile file;
    if (!readAtMost(fd, maxBytes, file.contents)) {
        return refused(OutsideFile::Status::Refused, std::strerror(errno));
    }
    if (file.contents.size() > maxBytes) {
        return tooLarge(maxBytes);
    }
    file.status = OutsideFile::Status::Read;
    return file;
}

}  // namespace

OutsideFile OutsideFile::read(const std::string& path, size_t maxBytes) {
    // Without O_NONBLOCK a FIFO's open waits for a writer that never comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return refused(error == ENOENT ? Status::Missing : Status::Refused,
                       error == ELOOP ? "a link" : std::strerror(error));
    }
    OutsideFile file = readOpen(fd, maxBytes);
    ::close(fd);
    return file;
}

}  // namespace engine
