#include "engine/files/UserDefault.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/OutsideFile.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine {

namespace {

UserDefault* instance = nullptr;

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// "<file>.damaged-<UTC time>", with a counter when that name is taken.
std::string damagedName(const std::string& path) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string name = path + ".damaged-" + stamp;
    for (int n = 1; exists(name); ++n) {
        name = path + ".damaged-" + stamp + "-" + std::to_string(n);
    }
    return name;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    if (!instance) {
        const std::string folder = FileUtils::getInstance()->getWritablePath();
        instance = new UserDefault(folder.empty() ? std::string() : folder + kFileName);
        instance->load();
    }
    return instance;
}

void UserDefault::destroyInstance() {
    delete instance;
    instance = nullptr;
}

UserDefault::UserDefault(std::string filePath) : _filePath(std::move(filePath)) {}

void UserDefault::load() {
    if (_filePath.empty()) {
        _saving = false;  // no data folder: the reason is logged where it was refused
        return;
    }
    FileUtils::removeStaleTemporaries(_filePath);
    const OutsideFile file = OutsideFile::read(_filePath, kMaxFileBytes);
    if (file.status == OutsideFile::Status::Missing) {
        return;  // no store yet
    }
    if (file.status == OutsideFile::Status::Refused) {
        // Not damaged, only out of reach or not a store at all: leave it where it is and never save over it.
        log("UserDefault: settings file %s cannot be read (%s); playing with defaults and saving nothing",
            _filePath.c_str(), file.problem.c_str());
        _saving = false;
        return;
    }
    const char* damage = nullptr;
    if (file.status == OutsideFile::Status::TooLarge) {
        damage = "larger than the store may be";
    } else {
        bool ok = false;
        _values = FileUtils::parseValueMap(file.contents, &ok, kMaxValues);
        damage = ok ? nullptr : "not a property list dictionary within the store's limits";
    }
    if (!damage) {
        return;
    }
    // Keep the damaged file for inspection instead of overwriting it with the next flush.
    const std::string aside = damagedName(_filePath);
    if (std::rename(_filePath.c_str(), aside.c_str()) == 0) {
        log("UserDefault: settings file %s is damaged (%s); moved aside to %s, starting empty",
            _filePath.c_str(), damage, aside.c_str());
    } else {
        log("UserDefault: settings file %s is damaged (%s) and was not moved aside (%s); starting empty",
            _filePath.c_str(), damage, std::strerror(errno));
    }
}

const Value* UserDefault::find(const std::string& key) const {
    const auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    const Value* value = find(key);
    return value ? value->asBool() : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    const Value* value = find(key);
    return value ? value->asInt() : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    const Value* value = find(key);
    return value ? value->asFloat() : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    const Value* value = find(key);
    return value ? value->asString() : defaultValue;
}

void UserDefault::set(const std::string& key, Value value) {
    Value& slot = _values[key];
    if (slot != value) {
        slot = std::move(value);
        _dirty = true;
    }
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, Value(value));
}
void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, Value(value));
}
// Kept as a double so that the text written reads back as exactly the same value.
void UserDefault::setFloatForKey(const std::string& key, float value) {
    set(key, Value(double(value)));
}
void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, Value(value));
}

void UserDefault::deleteValueForKey(const std::string& key) {
    if (_values.erase(key) > 0) {
        _dirty = true;
    }
}

bool UserDefault::flush() {
    if (!_dirty) {
        return true;
    }
    if (!_saving) {
        return false;
    }
    if (!FileUtils::writeStringToFileAtomically(FileUtils::serializeValueMap(_values), _filePath)) {
        return false;
    }
    _dirty = false;
#if defined(__EMSCRIPTEN__)
    // A page's files live in memory: the page writes them through to the browser's storage.
    EM_ASM({
        if (Module.persistData)
            Module.persistData();
    });
#endif
    return true;
}

}  // namespace engine
