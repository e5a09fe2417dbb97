#pragma once

#include <future>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// Decoded images by full path; the cache holds one share of each.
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

private:
    TextureCache() = default;
    std::string keyFor(const std::string& path) const;

    std::map<std::string, RefPtr<Texture2D>> _textures;
    std::map<std::string, std::future<Texture2D::Decoded>> _decoding;  // by full path
};

}  // namespace engine
