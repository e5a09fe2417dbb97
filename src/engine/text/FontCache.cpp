/*
 * Keeps one SDL_ttf face per font file and adjusts its size and outline to each request. A
 * returned font is therefore shared: a later getFont() for the same file changes it under earlier
 * holders. The settings in force are recorded beside the face, so only those that differ are set
 * again.
 */
#include "engine/text/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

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
    // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit.
    for (auto& [file, face] : _faces) {
        if (face.font) {
            TTF_CloseFont(face.font);
        }
    }
    if (_ready) {
        TTF_Quit();
    }
}

FontCache::Face FontCache::open(const std::string& fontFile, int size) const {
    Face face;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (path.empty()) {
        // getFont() stores this empty face too, so the file is not looked up again while the cache
        // lives.
        return face;
    }
    // The shipped font may be a collection of faces; the first is the game's.
    face.font = TTF_OpenFontIndex(path.c_str(), size, 0);
    if (!face.font) {
        log("FontCache: cannot open font %s: %s", path.c_str(), TTF_GetError());
    }
    face.size = size;
    return face;
}

TTF_Font* FontCache::getFont(const std::string& fontFile, int size, int outlineWidth) {
    if (!_ready) {
        return nullptr;
    }
    if (size <= 0) {
        // The insertion succeeds only for a new pair of file and size, which limits the log to one
        // line for each.
        if (_refusedSizes.emplace(fontFile, size).second) {
            log("FontCache: font size %d of \"%s\" is not positive", size, fontFile.c_str());
        }
        return nullptr;
    }
    auto found = _faces.find(fontFile);
    if (found == _faces.end()) {
        found = _faces.emplace(fontFile, open(fontFile, size)).first;
    }
    Face& face = found->second;
    if (!face.font) {
        return nullptr;
    }
    if (face.size != size) {
        if (TTF_SetFontSize(face.font, size) != 0) {
            log("FontCache: cannot set font %s to size %d: %s", fontFile.c_str(), size, TTF_GetError());
            return nullptr;
        }
        // Recorded only after success, so a failed size is tried again on the next request.
        face.size = size;
    }
    outlineWidth = std::max(0, outlineWidth);
    if (face.outlineWidth != outlineWidth) {
        TTF_SetFontOutline(face.font, outlineWidth);
        face.outlineWidth = outlineWidth;
    }
    return face.font;
}

}  // namespace engine
