#include "engine/files/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Created by the first getInstance call. After destroyInstance the next call builds a fresh object
// with the default search paths and no stored writable path.
FileUtils* instance = nullptr;

// Relative folders are taken from the working directory now, so full paths stay valid.
std::string absoluteDirectory(const std::string& dir) {
    if (dir.empty() || dir[0] == '/') {
        return dir;
    }
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) {
        return dir;
    }
    std::string base = cwd;
    if (dir == ".") {
        return base;
    }
    // With /home/u as the working directory, "assets" and "./assets" both give /home/u/assets. The
    // root directory already ends in a slash, so none is added there.
    return base + (base.back() == '/' ? "" : "/") + (dir.compare(0, 2, "./") == 0 ? dir.substr(2) : dir);
}

std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

// The folder part of a path with its trailing '/', "./" for a bare name.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// mkdir -p; true when the directory exists afterwards.
bool makeDirectories(const std::string& dir) {
    // Grows by one level per pass: "/a/b/" creates /a/ and then /a/b/. getline drops the
    // separators, so a leading slash has to be put in first.
    std::string partial;
    std::stringstream parts(dir);
    std::string part;
    if (!dir.empty() && dir[0] == '/') {
        partial = "/";
    }
    while (std::getline(parts, part, '/')) {
        if (part.empty()) {
            continue;
        }
        partial += part + "/";
        // A level that already exists is no failure. EEXIST also comes back when a plain file
        // holds the name, which the stat at the end turns into false.
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
    }
    struct stat info {};
    return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Without a home the data folder is one of this user's own in the temporary folder: another local user could
// otherwise plant links in a shared one. A folder of that name that is a link or someone else's is
// refused, and the game keeps nothing.
std::string privateFallbackDirectory(const std::string& dir) {
    const std::string problem = FileUtils::makePrivateFolder(dir);
    if (!problem.empty()) {
        log("FileUtils: %s %s; refused as the data folder, nothing will be saved (set HOME or --data-dir)",
            dir.c_str(), problem.c_str());
        return "";
    }
    return withTrailingSlash(dir);
}

// The game's folder under an XDG base directory: $<variable> when absolute, else <home>/<inHome>;
// empty without either.
std::string xdgFolder(const char* variable, const char* inHome) {
    const char* base = std::getenv(variable);
    // XDG_DATA_HOME=/data gives /data/brickvale/, and HOME=/home/u with ".local/share/" gives
    // /home/u/.local/share/brickvale/, so inHome must bring its own trailing slash.
    if (base && base[0] == '/') {
        return withTrailingSlash(base) + "brickvale/";
    }
    const char* home = std::getenv("HOME");
    if (home && home[0]) {
        return withTrailingSlash(home) + inHome + "brickvale/";
    }
    return "";
}

std::string defaultWritablePath() {
    if (std::string folder = xdgFolder("XDG_DATA_HOME", ".local/share/"); !folder.empty()) {
        return folder;
    }
    const char* temporary = std::getenv("TMPDIR");
    const std::string root = temporary && temporary[0] == '/' ? withTrailingSlash(temporary) : "/tmp/";
    return privateFallbackDirectory(root + "brickvale-" + std::to_string(::geteuid()));
}

// Temporaries are "<path>.tmp-" and this many of these letters.
constexpr const char* kTemporaryMark = ".tmp-";
constexpr const char kTemporaryLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kTemporaryLetterCount = 8;

bool isTemporaryNameOf(const std::string& name, const std::string& base) {
    const std::string prefix = base + kTemporaryMark;
    return name.size() == prefix.size() + kTemporaryLetterCount &&
           name.compare(0, prefix.size(), prefix) == 0 &&
           name.find_first_not_of(kTemporaryLetters, prefix.size()) == std::string::npos;
}

// Opens a new file "<path>.tmp-<random>" for writing; -1 when no name could be had.
int createTemporaryBeside(const std::string& path, std::string& temporary, mode_t permissions) {
    static std::mt19937 random{std::random_device{}()};
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = path + kTemporaryMark;
        for (size_t i = 0; i < kTemporaryLetterCount; ++i) {
            temporary += kTemporaryLetters[random() % (sizeof kTemporaryLetters - 1)];
        }
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    return fd;
}

bool readWholeFile(const std::string& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file is the normal way out and does not set bad(); a read error
    // does, and contents may then hold only part of the file.
    return !in.bad();
}

// --- property lists ---------------------------------------------------------------------------

// What a list may still hold while it is read: values in all, and dictionaries or arrays inside
// one another.
struct ParseBudget {
    // Counts down across the whole document and is never given back. A container costs one value
    // in addition to its contents; keys cost nothing.
    size_t valuesLeft;
    int depthLeft;
};

bool parseElement(const tinyxml2::XMLElement* element, Value& out, ParseBudget& budget);

// Children must come in pairs, a key element followed by its value. On failure out may hold the
// pairs read so far, which parseValueMap discards. A repeated key keeps the last value.
bool parseDict(const tinyxml2::XMLElement* dict, ValueMap& out, ParseBudget& budget) {
    for (const tinyxml2::XMLElement* key = dict->FirstChildElement(); key; key = key->NextSiblingElement()) {
        if (std::strcmp(key->Name(), "key") != 0) {
            return false;
        }
        const tinyxml2::XMLElement* valueElement = key->NextSiblingElement();
        if (!valueElement) {
            return false;
        }
        Value value;
        if (!parseElement(valueElement, value, budget)) {
            return false;
        }
        const char* keyText = key->GetText();
        out[keyText ? keyText : ""] = std::move(value);
        // Step onto the value, so that the loop's own advance lands on the next key.
        key = valueElement;
    }
    return true;
}

bool parseContainer(const tinyxml2::XMLElement* element, Value& out, ParseBudget& budget) {
    // parseValueMap starts with 31 levels for a root it has already entered, so 31 containers may
    // nest below the root and one more fails. The level is given back at the end, so siblings do
    // not use up each other's depth.
    if (budget.depthLeft == 0) {
        return false;
    }
    --budget.depthLeft;
    bool ok = true;
    if (std::strcmp(element->Name(), "dict") == 0) {
        ValueMap map;
        ok = parseDict(element, map, budget);
        out = Value(std::move(map));
    } else {
        ValueVector vector;
        for (const tinyxml2::XMLElement* item = element->FirstChildElement(); item && ok;
             item = item->NextSiblingElement()) {
            Value value;
            ok = parseElement(item, value, budget);
            vector.push_back(std::move(value));
        }
        out = Value(std::move(vector));
    }
    ++budget.depthLeft;
    return ok;
}

// An unknown element name fails, and the failure travels up and rejects the whole list. An element
// without text reads as an empty string or as zero, and the text of date and data is kept
// undecoded.
bool parseElement(const tinyxml2::XMLElement* element, Value& out, ParseBudget& budget) {
    if (budget.valuesLeft == 0) {
        return false;
    }
    --budget.valuesLeft;
    const char* name = element->Name();
    const char* text = element->GetText();
    if (std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0) {
        return parseContainer(element, out, budget);
    } else if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 ||
               std::strcmp(name, "data") == 0) {
        out = Value(std::string(text ? text : ""));
    } else if (std::strcmp(name, "integer") == 0) {
        // Out-of-range integers saturate rather than wrap around.
        const long long number = std::strtoll(text ? text : "0", nullptr, 10);
        // 3000000000 becomes 2147483647. strtoll has already limited the text to the long long
        // range, so the clamp sees a defined number and the cast gets one that fits.
        out = Value(int(
            std::clamp<long long>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    } else if (std::strcmp(name, "real") == 0) {
        out = Value(std::strtod(text ? text : "0", nullptr));
    } else if (std::strcmp(name, "true") == 0) {
        out = Value(true);
    } else if (std::strcmp(name, "false") == 0) {
        out = Value(false);
    } else {
        return false;
    }
    return true;
}

void writeElement(tinyxml2::XMLDocument& doc, tinyxml2::XMLElement* parent, const Value& value);

void writeDict(tinyxml2::XMLDocument& doc, tinyxml2::XMLElement* parent, const ValueMap& map) {
    tinyxml2::XMLElement* dict = parent->InsertNewChildElement("dict");
    for (const auto& [key, value] : map) {
        // A null entry is left out together with its key, since a key alone would break the pairs
        // parseDict expects.
        if (value.isNull()) {
            continue;
        }
        dict->InsertNewChildElement("key")->SetText(key.c_str());
        writeElement(doc, dict, value);
    }
}

void writeElement(tinyxml2::XMLDocument& doc, tinyxml2::XMLElement* parent, const Value& value) {
    switch (value.getType()) {
        case Value::Type::MAP:
            writeDict(doc, parent, value.asValueMap());
            break;
        case Value::Type::VECTOR: {
            tinyxml2::XMLElement* array = parent->InsertNewChildElement("array");
            for (const Value& item : value.asValueVector()) {
                writeElement(doc, array, item);
            }
            break;
        }
        case Value::Type::INTEGER:
            parent->InsertNewChildElement("integer")->SetText(value.asString().c_str());
            break;
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
            parent->InsertNewChildElement("real")->SetText(value.asString().c_str());
            break;
        case Value::Type::BOOLEAN:
            parent->InsertNewChildElement(value.asBool() ? "true" : "false");
            break;
        case Value::Type::STRING:
        // Null gets here only from inside an array, where it still takes a place so that the items
        // after it keep their indexes; reading it back gives a string.
        case Value::Type::NONE:
            parent->InsertNewChildElement("string")->SetText(value.asString().c_str());
            break;
    }
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!instance) {
        instance = new FileUtils();
    }
    return instance;
}

void FileUtils::destroyInstance() {
    delete instance;
    instance = nullptr;
}

FileUtils::FileUtils() {
#ifdef BRICKVALE_ASSET_PACK_DIR
    if (BRICKVALE_ASSET_PACK_DIR[0] != '\0') {
        _searchPaths.push_back(withTrailingSlash(BRICKVALE_ASSET_PACK_DIR));
    }
#endif
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths.clear();
    for (const std::string& path : paths) {
        addSearchPath(path);
    }
}

// Lookups stop at the first match, so a folder added at the front hides files of the same name in
// later ones.
void FileUtils::addSearchPath(const std::string& path, bool front) {
    const std::string dir = withTrailingSlash(absoluteDirectory(path));
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), dir);
    } else {
        _searchPaths.push_back(dir);
    }
}

bool FileUtils::isAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

bool FileUtils::isFileExist(const std::string& filename) const {
    if (filename.empty()) {
        return false;
    }
    if (isAbsolutePath(filename)) {
        return isRegularFile(filename);
    }
    for (const std::string& dir : _searchPaths) {
        if (isRegularFile(dir + filename)) {
            return true;
        }
    }
    return false;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (!filename.empty()) {
        if (isAbsolutePath(filename)) {
            if (isRegularFile(filename)) {
                return filename;
            }
        } else {
            for (const std::string& dir : _searchPaths) {
                std::string candidate = dir + filename;
                if (isRegularFile(candidate)) {
                    return candidate;
                }
            }
        }
    }
    log("FileUtils: file not found: \"%s\"", filename.c_str());
    return "";
}

// An empty result can mean an empty file, a missing one or a failed read; only the last two leave
// a log line. A partial read is thrown away.
std::string FileUtils::getStringFromFile(const std::string& filename) const {
    const std::string path = fullPathForFilename(filename);
    std::string contents;
    if (!path.empty() && !readWholeFile(path, contents)) {
        log("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
        contents.clear();
    }
    return contents;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    const std::string contents = getStringFromFile(filename);
    return std::vector<uint8_t>(contents.begin(), contents.end());
}

ValueMap FileUtils::parseValueMap(const std::string& xml, bool* ok, size_t maxValues) {
    tinyxml2::XMLDocument doc;
    ValueMap map;
    bool parsed = doc.Parse(xml.data(), xml.size()) == tinyxml2::XML_SUCCESS;
    const tinyxml2::XMLElement* root = parsed ? doc.RootElement() : nullptr;
    // The plist wrapper is optional: a bare dict root is read as well.
    if (root && std::strcmp(root->Name(), "plist") == 0) {
        root = root->FirstChildElement();
    }
    ParseBudget budget{maxValues, kMaxPropertyListDepth - 1};  // the root dictionary is the first level
    parsed = root && std::strcmp(root->Name(), "dict") == 0 && parseDict(root, map, budget);
    if (!parsed) {
        // Pairs read before the failure are dropped, so the caller gets the whole dictionary or an
        // empty one.
        map.clear();
    }
    if (ok) {
        *ok = parsed;
    }
    return map;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    const std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        return {};
    }
    std::string xml;
    // Reads the file itself instead of calling getStringFromFile, whose empty result on failure
    // would go on to the parser and add a second log line.
    if (!readWholeFile(path, xml)) {
        log("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
        return {};
    }
    bool ok = false;
    ValueMap map = parseValueMap(xml, &ok);
    if (!ok) {
        log("FileUtils: %s is not a property list dictionary; read as empty", path.c_str());
    }
    return map;
}

std::string FileUtils::serializeValueMap(const ValueMap& map) {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    doc.InsertEndChild(
        doc.NewUnknown("DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\""));
    tinyxml2::XMLElement* plist = doc.NewElement("plist");
    plist->SetAttribute("version", "1.0");
    doc.InsertEndChild(plist);
    writeDict(doc, plist, map);
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // CStrSize counts the terminating zero, which must not end up in the string.
    return std::string(printer.CStr(), size_t(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const {
    return writeStringToFileAtomically(serializeValueMap(map), fullPath);
}

bool FileUtils::writeStringToFileAtomically(const std::string& contents, const std::string& fullPath,
                                            FileWriteMode mode) {
    // Write a temporary file beside the target, make it durable, then swap it in: readers see the
    // old file or the whole new one. The temporary is always a new file of a fresh name, so a link
    // planted in the folder is never followed and never written through.
    std::string temporary;
    const int fd = createTemporaryBeside(fullPath, temporary, mode_t(mode.permissions));
    if (fd < 0) {
        log("FileUtils: cannot write %s: %s", temporary.c_str(), std::strerror(errno));
        return false;
    }
    size_t written = 0;
    bool ok = true;
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = false;
            break;
        }
        written += size_t(n);
    }
    ok = ok && (!mode.durable || ::fsync(fd) == 0);
    const int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temporary.c_str(), fullPath.c_str()) != 0) {
        log("FileUtils: cannot write %s: %s", fullPath.c_str(), std::strerror(ok ? errno : savedErrno));
        ::unlink(temporary.c_str());
        return false;
    }
    if (!mode.durable) {
        return true;
    }
    const int dirFd = ::open(folderOf(fullPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void FileUtils::removeStaleTemporaries(const std::string& fullPath) {
    const std::string folder = folderOf(fullPath);
    const std::string base = fullPath.substr(fullPath.find_last_of('/') + 1);
    DIR* entries = ::opendir(folder.c_str());
    if (!entries) {
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        struct stat info {};
        if (isTemporaryNameOf(entry->d_name, base) &&
            ::fstatat(::dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
            ::unlinkat(::dirfd(entries), entry->d_name, 0);
        }
    }
    ::closedir(entries);
}

std::string FileUtils::makePrivateFolder(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::string("cannot be created (") + std::strerror(errno) + ")";
    }
    struct stat info {};
    if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        return "is a link or not this user's own folder";
    }
    return "";
}

// Works the path out once and keeps it. An empty result does not count as stored, so the next call
// tries again, and logs again if the fallback folder is still refused.
std::string FileUtils::getWritablePath() const {
    if (_writablePath.empty()) {
        _writablePath = defaultWritablePath();
        if (!_writablePath.empty() && !makeDirectories(_writablePath)) {
            log("FileUtils: cannot create the writable directory %s: %s", _writablePath.c_str(),
                std::strerror(errno));
        }
    }
    return _writablePath;
}

std::string FileUtils::getCachePath() const {
    const std::string dir = xdgFolder("XDG_CACHE_HOME", ".cache/");
    if (dir.empty()) {
        return "";
    }
    // The base folder may be shared (an XDG_CACHE_HOME others can write); the game's own in it is not.
    const std::string own = dir.substr(0, dir.size() - 1);
    if (!makeDirectories(folderOf(own))) {
        return "";
    }
    if (const std::string problem = makePrivateFolder(own); !problem.empty()) {
        log("FileUtils: %s %s; nothing is cached", own.c_str(), problem.c_str());
        return "";
    }
    return dir;
}

// An empty dir clears the stored path, and the next getWritablePath call then works out the
// default.
void FileUtils::setWritablePath(const std::string& dir) {
    _writablePath = withTrailingSlash(absoluteDirectory(dir));
    if (!_writablePath.empty() && !makeDirectories(_writablePath)) {
        log("FileUtils: cannot create the writable directory %s: %s", _writablePath.c_str(),
            std::strerror(errno));
    }
}

}  // namespace engine
