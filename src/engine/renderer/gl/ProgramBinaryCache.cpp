/*
 * Stores each linked program in one file: a fixed header, the identity text (driver strings and
 * both sources), then the driver's binary. The constructor decides once whether the cache is on,
 * and load() and keep() return early when it is off. Both build the same identity, whose hash
 * names the file, so a program kept under one driver and source pair is found again only by that
 * pair. Each step that fails falls back to returning 0 or writing nothing, so the caller can
 * compile instead.
 */
#include "engine/renderer/gl/ProgramBinaryCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/base/Log.h"

namespace engine::gl {

namespace {

const char kMagic[8] = {'B', 'V', 'P', 'R', 'O', 'G', '1', '\n'};
// Far above any program of ours; a larger file is not one of these.
constexpr size_t kMaxFileSize = 4u << 20;

// Written and read as raw memory, in the machine's own byte order. The two lengths describe the
// parts that follow it, and load() requires them to add up to the rest of the file.
struct Header {
    char magic[8];
    uint32_t format;
    uint32_t identityLength;
    uint32_t binaryLength;
};

// glGetString may return null, which std::string cannot be built from.
std::string glString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

// The hash only picks a file name. Two identities with the same hash share one file, and the full
// comparison in load() turns that into a miss.
uint64_t fnv1a(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;
    for (const unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}

// GL can hold several error flags at once, so one call may not empty them; the limit of 16 ends
// the loop even if errors keep coming.
void clearErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

// Each early return leaves _folder empty, which is what isOn() tests.
ProgramBinaryCache::ProgramBinaryCache(const std::string& folder, bool gles) {
    if (folder.empty() || gles) {
        return;
    }
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    clearErrors();  // a context without the query says so with an error
    if (formats <= 0) {
        return;
    }
    _folder = folder.back() == '/' ? folder : folder + "/";
    ::mkdir(_folder.c_str(), 0700);  // its parent is the user's cache folder; a failure shows when writing
    _driver = glString(GL_VENDOR) + '\n' + glString(GL_RENDERER) + '\n' + glString(GL_VERSION);
}

// The zero bytes mark where each part ends: without them, sources "ab" and "c" would give the same
// identity as "a" and "bc".
std::string ProgramBinaryCache::identity(const std::string& vertex, const std::string& fragment) const {
    return _driver + '\0' + vertex + '\0' + fragment;
}

std::string ProgramBinaryCache::pathOf(const std::string& identity) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(fnv1a(identity)));
    return _folder + name;
}

GLuint ProgramBinaryCache::load(const std::string& vertex, const std::string& fragment) const {
    if (!isOn()) {
        return 0;
    }
    const std::string wanted = identity(vertex, fragment);
    std::ifstream in(pathOf(wanted), std::ios::binary | std::ios::ate);
    // The file was opened at its end, so tellg gives its size; a file that did not open counts as
    // -1 and fails the lower bound below.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    Header header{};
    if (size < static_cast<std::streamoff>(sizeof header) ||
        size > static_cast<std::streamoff>(kMaxFileSize)) {
        return 0;
    }
    std::string file(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(file.data(), size)) {
        return 0;
    }
    std::memcpy(&header, file.data(), sizeof header);
    const size_t body = file.size() - sizeof header;
    // The sum is taken in size_t so that two large 32-bit lengths from a damaged file do not wrap
    // on a 64-bit build. The identity is compared in full, byte by byte.
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.identityLength != wanted.size() ||
        body != size_t(header.identityLength) + header.binaryLength ||
        file.compare(sizeof header, wanted.size(), wanted) != 0) {
        return 0;  // another program's, a torn write, or not ours at all
    }
    const GLuint program = glCreateProgram();
    glProgramBinary(program, header.format, file.data() + sizeof header + wanted.size(),
                    static_cast<GLsizei>(header.binaryLength));
    // The driver reports a refused binary through the link status, not through a return value.
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    clearErrors();
    if (linked != GL_TRUE) {
        logDebug("GL: a kept program binary was refused; compiling it again");
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void ProgramBinaryCache::keep(const std::string& vertex, const std::string& fragment, GLuint program) const {
    if (!isOn()) {
        return;
    }
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) {
        clearErrors();
        return;
    }
    std::string binary(static_cast<size_t>(length), '\0');
    GLenum format = 0;
    // length goes in as the buffer's capacity and comes back as the bytes written, to which the
    // buffer is then cut.
    glGetProgramBinary(program, length, &length, &format, binary.data());
    if (glGetError() != GL_NO_ERROR || length <= 0) {
        clearErrors();
        return;
    }
    binary.resize(static_cast<size_t>(length));
    const std::string id = identity(vertex, fragment);
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.format = format;
    header.identityLength = static_cast<uint32_t>(id.size());
    header.binaryLength = static_cast<uint32_t>(binary.size());

    // Written beside and renamed, so another instance never reads half a file. A cache needs no sync.
    const std::string path = pathOf(id);
    // The process id keeps two running instances from writing into the same temporary file.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out << id << binary;
        // Flushing here brings write errors to light before the rename; the stream closes at the
        // end of this block, so the renamed file is complete.
        if (!out.flush()) {
            out.close();
            std::remove(temporary.c_str());
            logDebug("GL: cannot keep a program binary in %s", _folder.c_str());
            return;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
    }
}

}  // namespace engine::gl
