#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

struct _TTF_Font;

namespace engine {

// One open TrueType face per font file, set to the size and outline each use asks for: a face of
// the shipped CJK font holds about half a megabyte of tables, too much to keep one per size. SDL_ttf
// is started with the cache and stopped with it.
class FontCache {
public:
    static FontCache* getInstance();
    static void destroyInstance();

    // The file's face at this size and outline, or nullptr when the file is missing or unreadable (one
    // log line per file) or the size is not positive. The settings hold until the next call for the
    // same file, so render with the font before asking for another size or outline.
    _TTF_Font* getFont(const std::string& fontFile, int size, int outlineWidth = 0);

private:
    struct Face {
        _TTF_Font* font = nullptr;  // nullptr remembers a file that failed to open
        int size = 0;
        int outlineWidth = 0;
    };

    FontCache();
    ~FontCache();
    Face open(const std::string& fontFile, int size) const;

    std::map<std::string, Face> _faces;
    std::set<std::pair<std::string, int>> _refusedSizes;  // logged once each
    bool _ready = false;
};

}  // namespace engine
