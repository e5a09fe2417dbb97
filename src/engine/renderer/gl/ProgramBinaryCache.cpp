#include "engine/renderer/gl/ProgramBinaryCache.h"

#include <sys/random.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/OutsideFile.h"
#include "engine/renderer/gl/ProgramBinaryFile.h"

namespace engine::gl {

namespace {

// Kept files are written without a sync: the cache may lose them at any time.
constexpr FileWriteMode kCacheWrite{false, 0600};
constexpr size_t kNameLength = 16 + 4;  // "<hash>.bin"
// Far more programs than a start loads.
constexpr size_t kMaxMarkBytes = 64 * (kNameLength + 1);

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

std::string fileNameOf(const std::string& identity) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(fnv1a(identity)));
    return name;
}

bool isFileName(const std::string& text) {
    return text.size() == kNameLength && text.find_first_not_of("0123456789abcdef") == 16 &&
           text.compare(16, 4, ".bin") == 0;
}

// GL can hold several error flags at once, so one call may not empty them; the limit of 16 ends
// the loop even if errors keep coming.
void clearErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// The player's key, made on first use. None without a data folder, or when what lies at the key's
// name is not a file of the player's own: nothing is trusted then, and nothing there is replaced.
std::optional<SipHashKey> playersKey() {
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    if (folder.empty()) {
        return std::nullopt;
    }
    const std::string path = folder + ProgramBinaryCache::kKeyFile;
    SipHashKey key{};
    const OutsideFile file = OutsideFile::read(path, key.size());
    if (file.status == OutsideFile::Status::Read && file.contents.size() == key.size()) {
        std::memcpy(key.data(), file.contents.data(), key.size());
        return key;
    }
    if (file.status == OutsideFile::Status::Refused) {
        log("GL: the program key %s cannot be read (%s); programs are compiled at every start", path.c_str(),
            file.problem.c_str());
        return std::nullopt;
    }
    // None yet, or cut short: a new key, under which the binaries kept so far are compiled again.
    if (::getrandom(key.data(), key.size(), 0) != static_cast<ssize_t>(key.size()) ||
        !FileUtils::writeStringToFileAtomically(std::string(key.begin(), key.end()), path, kCacheWrite)) {
        return std::nullopt;
    }
    return key;
}

}  // namespace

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
    const std::string own = folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
    if (const std::string problem = FileUtils::makePrivateFolder(own); !problem.empty()) {
        log("GL: the program folder %s %s; programs are compiled at every start", own.c_str(),
            problem.c_str());
        return;
    }
    const std::optional<SipHashKey> key = playersKey();
    if (!key) {
        return;
    }
    _key = *key;
    _folder = own + "/";
    _driver = glString(GL_VENDOR) + '\n' + glString(GL_RENDERER) + '\n' + glString(GL_VERSION);
    distrustWhatTheLastStartLeftOnTrial();
}

ProgramBinaryCache::~ProgramBinaryCache() {
    if (!_onTrial.empty()) {
        ::unlink((_folder + kLoadingMark).c_str());
    }
}

void ProgramBinaryCache::distrustWhatTheLastStartLeftOnTrial() {
    const std::string mark = _folder + kLoadingMark;
    const OutsideFile named = OutsideFile::read(mark, kMaxMarkBytes);
    if (named.status == OutsideFile::Status::Missing) {
        return;
    }
    std::string removed;
    std::istringstream names(named.contents);
    for (std::string name; std::getline(names, name);) {
        if (isFileName(name) && ::unlink((_folder + name).c_str()) == 0) {
            removed += (removed.empty() ? "" : " ") + _folder + name;
        }
    }
    log("GL: the last start ended between loading kept programs and showing a frame drawn with them; this "
        "start compiles every program and removed %s",
        removed.empty() ? "nothing" : removed.c_str());
    ::unlink(mark.c_str());
    _loading = false;
}

bool ProgramBinaryCache::markOnTrial() const {
    std::string names;
    for (const std::string& name : _onTrial) {
        names += name + '\n';
    }
    return FileUtils::writeStringToFileAtomically(names, _folder + kLoadingMark, kCacheWrite);
}

void ProgramBinaryCache::frameStarts() const {
    if (_drawnSince == 0) {
        _drawnSince = _onTrial.size();
        return;
    }
    // Those on trial when the frame before began have been drawn with and shown since.
    _onTrial.erase(_onTrial.begin(), _onTrial.begin() + static_cast<std::ptrdiff_t>(_drawnSince));
    _drawnSince = _onTrial.size();
    if (_onTrial.empty()) {
        ::unlink((_folder + kLoadingMark).c_str());
    } else {
        markOnTrial();
    }
}

// The zero bytes mark where each part ends: without them, sources "ab" and "c" would give the same
// identity as "a" and "bc".
std::string ProgramBinaryCache::identity(const std::string& vertex, const std::string& fragment) const {
    return _driver + '\0' + vertex + '\0' + fragment;
}

GLuint ProgramBinaryCache::load(const std::string& vertex, const std::string& fragment) const {
    if (!isOn() || !_loading) {
        return 0;
    }
    const std::string wanted = identity(vertex, fragment);
    const std::string name = fileNameOf(wanted);
    const OutsideFile file = OutsideFile::read(_folder + name, ProgramBinaryFile::kMaxSize);
    if (file.status == OutsideFile::Status::Missing) {
        return 0;
    }
    if (file.status != OutsideFile::Status::Read) {
        log("GL: the kept program %s%s is not used (%s); compiling it", _folder.c_str(), name.c_str(),
            file.problem.c_str());
        return 0;
    }
    const std::optional<ProgramBinaryFile::Binary> binary =
        ProgramBinaryFile::parse(_key, wanted, file.contents);
    if (!binary) {
        logDebug("GL: the kept program %s%s is not this game's for these sources; compiling it",
                 _folder.c_str(), name.c_str());
        return 0;
    }
    // A binary that takes the driver down leaves the mark for the next start to find.
    _onTrial.push_back(name);
    if (!markOnTrial()) {
        _onTrial.pop_back();
        return 0;
    }
    const GLuint program = glCreateProgram();
    glProgramBinary(program, binary->format, binary->bytes.data(),
                    static_cast<GLsizei>(binary->bytes.size()));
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
    ProgramBinaryFile::Binary binary;
    binary.bytes.resize(static_cast<size_t>(length));
    GLenum format = 0;
    glGetProgramBinary(program, length, &length, &format, binary.bytes.data());
    if (glGetError() != GL_NO_ERROR || length <= 0) {
        clearErrors();
        return;
    }
    binary.bytes.resize(static_cast<size_t>(length));
    binary.format = format;
    const std::string id = identity(vertex, fragment);
    // Under a fresh name, then renamed: another instance never reads half a file, and nothing planted
    // in the folder is followed.
    FileUtils::writeStringToFileAtomically(ProgramBinaryFile::compose(_key, id, binary),
                                           _folder + fileNameOf(id), kCacheWrite);
}

}  // namespace engine::gl
