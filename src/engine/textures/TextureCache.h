#pragma once

#include <future>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TexturePage.h"

namespace engine {

// Decoded images by full path; the cache holds one share of each. Pictures the asset pack placed in a
// shared page (listed in "res/pages.plist") are drawn from the page: their textures hold no pixels of
// their own, and the page lives while one of them does. The spare room of a page takes rendered text.
class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // The cached texture of the file (resolved through the search paths), loading it on first use;
    // nullptr and one log line when the file is missing or cannot be decoded.
    Texture2D* addImage(const std::string& path);
    // Starts decoding these files (as addImage takes them) on threads of their own, so that they are
    // ready when a screen asks for them while other start-up work goes on.
    void prefetch(const std::vector<std::string>& paths);
    // Keys are file names as given to addImage, or their full paths.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }

    static constexpr const char* kPageIndex = "res/pages.plist";

private:
    struct Placement {
        std::string page;  // full path
        int width = 0;
        int height = 0;
        std::vector<Texture2D::Piece> pieces;  // one covering the picture when placed whole
    };

    TextureCache() = default;
    std::string keyFor(const std::string& path) const;
    void readPageIndex() const;
    // The name a texture is known by: a sheet texture that moved into a page is the page.
    const std::string& resolve(const std::string& path) const;
    Texture2D* decode(const std::string& fullPath);
    // The texture of a file or page while something holds it, else null.
    Texture2D* livePage(const std::string& fullPath) const;
    // The live texture of a page, or the page decoded anew.
    Texture2D* pageTexture(const std::string& fullPath);

    // Read on first use.
    mutable bool _indexRead = false;
    mutable std::map<std::string, Placement> _placed;                      // by the picture's full path
    mutable std::map<std::string, std::vector<TexturePage::Slot>> _spare;  // by the page's full path
    mutable std::map<std::string, std::string> _aliases;  // names and full paths to the page's

    std::map<std::string, RefPtr<Texture2D>> _textures;
    std::map<std::string, std::future<Texture2D::Decoded>> _decoding;  // by full path
};

}  // namespace engine
