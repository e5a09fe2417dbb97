#include "engine/files/UserDefault.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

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
        instance = new UserDefault(FileUtils::getInstance()->getWritablePath() + kFileName);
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
    if (!exists(_filePath)) {
        return;  // no store yet
    }
    std::ifstream in(_filePath, std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool ok = false;
    if (in) {
        _values = FileUtils::parseValueMap(xml, &ok);
    }
    if (ok) {
        return;
    }
    // Keep the damaged file for inspection instead of overwriting it with the next flush.
    const std::string aside = damagedName(_filePath);
    if (std::rename(_filePath.c_str(), aside.c_str()) == 0) {
        log("UserDefault: settings file %s could not be read; moved aside to %s, starting empty",
            _filePath.c_str(), aside.c_str());
    } else {
        log("UserDefault: settings file %s could not be read and not moved aside (%s); starting empty",
            _filePath.c_str(), std::strerror(errno));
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
    if (!FileUtils::writeStringToFileAtomically(FileUtils::serializeValueMap(_values), _filePath)) {
        return false;
    }
    _dirty = false;
    return true;
}

}  // namespace engine
