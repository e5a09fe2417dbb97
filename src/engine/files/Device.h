#pragma once

#include <string>

namespace engine {

class Device {
public:
    // Two-letter language code of the device ("en", "zh", ...): the override if one is set,
    // else LANGUAGE, LC_ALL, LC_MESSAGES, LANG in that order; "en" when none names a language.
    static std::string getLanguageCode();
    // An empty code removes the override.
    static void setLanguageCode(const std::string& code);
};

}  // namespace engine
