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
    // Whether the player has a keyboard, as at a desktop, for help that tells its keys; off unless set.
    static bool hasKeyboard();
    static void setHasKeyboard(bool hasKeyboard);
};

}  // namespace engine
