#include "engine/text/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

namespace {
FontCache* instance = nullptr;
}

FontCache* FontCache::getInstance() {
    if (!instance) {
        instance = new FontCache();
    }
    return instance;
}

void FontCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

FontCache::FontCache() {
    _ready = TTF_Init() == 0;  // counted by SDL_ttf, so it pairs with the TTF_Quit below
    if (!_ready) {
        log("FontCache: cannot start SDL_ttf: %s", TTF_GetError());
    }
}

FontCache::~FontCache() {
    for (auto& [key, font] : _fonts) {
        if (font) {
            TTF_CloseFont(font);
        }
    }
    if (_ready) {
        TTF_Quit();
    }
}

TTF_Font* FontCache::getFont(const std::string& fontFile, int size, int outlineWidth) {
    const Key key{fontFile, size, outlineWidth};
    const auto cached = _fonts.find(key);
    if (cached != _fonts.end()) {
        return cached->second;
    }
    TTF_Font* font = nullptr;
    if (_ready && size > 0) {
        const std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
        if (!path.empty()) {
            // The shipped font may be a collection of faces; the first is the game's.
            font = TTF_OpenFontIndex(path.c_str(), size, 0);
            if (!font) {
                log("FontCache: cannot open font %s: %s", path.c_str(), TTF_GetError());
            } else if (outlineWidth > 0) {
                TTF_SetFontOutline(font, outlineWidth);
            }
        }
    } else if (_ready) {
        log("FontCache: font size %d of \"%s\" is not positive", size, fontFile.c_str());
    }
    _fonts[key] = font;  // failures are remembered so they are logged once
    return font;
}

}  // namespace engine
