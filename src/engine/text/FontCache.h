#pragma once

#include <map>
#include <string>
#include <tuple>

struct _TTF_Font;

namespace engine {

// Open TrueType fonts by file, size and outline. SDL_ttf is started with the cache and stopped with it.
class FontCache {
public:
    static FontCache* getInstance();
    static void destroyInstance();

    // The font, or nullptr when the file is missing or unreadable (one log line per font).
    _TTF_Font* getFont(const std::string& fontFile, int size, int outlineWidth = 0);

private:
    FontCache();
    ~FontCache();

    using Key = std::tuple<std::string, int, int>;
    std::map<Key, _TTF_Font*> _fonts;  // nullptr entries remember failures
    bool _ready = false;
};

}  // namespace engine
