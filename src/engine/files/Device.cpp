#include "engine/files/Device.h"

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

std::string& languageOverride() {
    static std::string code;
    return code;
}

bool& keyboard() {
    static bool has = false;
    return has;
}

// "zh_CN.UTF-8" -> "zh", "fr:en" -> "fr"; "" for "C", "POSIX" and anything that names no language.
std::string languageOf(const char* setting) {
    if (!setting) {
        return "";
    }
    std::string code;
    for (const char* c = setting; *c && std::isalpha(static_cast<unsigned char>(*c)); ++c) {
        code += char(std::tolower(static_cast<unsigned char>(*c)));
    }
    if (code.size() < 2 || code.size() > 3 || code == "posix") {
        return "";
    }
    return code;
}

}  // namespace

std::string Device::getLanguageCode() {
    if (!languageOverride().empty()) {
        return languageOverride();
    }
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string code = languageOf(std::getenv(variable));
        if (!code.empty()) {
            // Any code that starts with zh is cut to two letters, so "zho" gives "zh" as well.
            return code.compare(0, 2, "zh") == 0 ? "zh" : code;
        }
    }
    return "en";
}

void Device::setLanguageCode(const std::string& code) {
    languageOverride() = code;
}

bool Device::hasKeyboard() {
    return keyboard();
}

void Device::setHasKeyboard(bool hasKeyboard) {
    keyboard() = hasKeyboard;
}

}  // namespace engine
