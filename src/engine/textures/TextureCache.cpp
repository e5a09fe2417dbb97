#include "engine/textures/TextureCache.h"

#include <SDL2/SDL_image.h>

#include "engine/files/FileUtils.h"

namespace engine {

namespace {
TextureCache* instance = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!instance) {
        instance = new TextureCache();
    }
    return instance;
}

void TextureCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

std::string TextureCache::keyFor(const std::string& path) const {
    return FileUtils::getInstance()->isFileExist(path) ? FileUtils::getInstance()->fullPathForFilename(path)
                                                       : path;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* cached = getTextureForKey(path)) {
        return cached;
    }
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        return nullptr;
    }
    Texture2D* texture = nullptr;
    auto decoding = _decoding.find(fullPath);
    if (decoding != _decoding.end()) {
        texture = Texture2D::createWithDecoded(fullPath, decoding->second.get());
        _decoding.erase(decoding);
    } else {
        texture = Texture2D::createWithFile(fullPath);
    }
    if (texture) {
        _textures[fullPath] = texture;
    }
    return texture;
}

void TextureCache::prefetch(const std::vector<std::string>& paths) {
    // The decoders' one-time set-up is not for several threads at once.
    IMG_Init(IMG_INIT_PNG);
    for (const std::string& path : paths) {
        const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
        if (fullPath.empty() || _textures.count(fullPath) != 0 || _decoding.count(fullPath) != 0) {
            continue;
        }
        _decoding.emplace(fullPath, std::async(std::launch::async, Texture2D::decodeFile, fullPath));
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    if (it == _textures.end()) {
        it = _textures.find(keyFor(key));
    }
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (_textures.erase(key) == 0) {
        _textures.erase(keyFor(key));
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            _textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeAllTextures() {
    _textures.clear();
}

}  // namespace engine
