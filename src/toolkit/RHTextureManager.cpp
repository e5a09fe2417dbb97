#include "toolkit/RHTextureManager.h"

#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace {
RHTextureManager* instance = nullptr;
}

RHTexture::RHTexture(const std::string& imgFile) : _imgFile(imgFile) {
    loadTexture();
}

RHTexture::RHTexture(const std::string& plistFile, const std::string& imgFile)
    : _plistFile(plistFile), _imgFile(imgFile) {
    loadTexture();
}

RHTexture::~RHTexture() {
    cleanUpTexture();
}

void RHTexture::loadTexture() {
    _refCount = 0;
    if (!_plistFile.empty()) {
        // The sheet names its own texture.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(_plistFile);
    } else if (!_imgFile.empty()) {
        engine::TextureCache::getInstance()->addImage(_imgFile);
    } else {
        // With neither name given there is nothing to load and the count stays 0.
        return;
    }
    _refCount = 1;
}

void RHTexture::cleanUpTexture() {
    if (!_plistFile.empty()) {
        // The frame cache lets the sheet's texture go unless another loaded sheet names it too: a
        // page shared with another sheet stays, whatever name this owner gave its image.
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(_plistFile);
        _plistFile.clear();
    } else if (!_imgFile.empty()) {
        engine::TextureCache::getInstance()->removeTextureForKey(_imgFile);
    }
    _imgFile.clear();
}

void RHTexture::textureRetain() {
    ++_refCount;
}

void RHTexture::textureRelease() {
    // Compares the count from before the decrement: 2 drops to 1 and keeps the texture, 1 drops to
    // 0 and unloads it.
    if (_refCount-- <= 1) {
        cleanUpTexture();
    }
}

RHTextureManager* RHTextureManager::getInstance() {
    if (!instance) {
        instance = new RHTextureManager();
    }
    return instance;
}

void RHTextureManager::releaseInstance() {
    // Deleting null does nothing, so this may be called without an instance.
    delete instance;
    instance = nullptr;
}

void RHTextureManager::addTexture(const std::string& key, const std::string& plistFile,
                                  const std::string& imgFile) {
    auto found = _textures.find(key);
    if (found != _textures.end()) {
        // For a known key only the count changes; the file names passed in are ignored.
        found->second->textureRetain();
        return;
    }
    auto texture = plistFile.empty() ? std::make_unique<RHTexture>(imgFile)
                                     : std::make_unique<RHTexture>(plistFile, imgFile);
    _textures.emplace(key, std::move(texture));
}

void RHTextureManager::addTextureByPlistFile(const std::string& plistFile, const std::string& imgFile) {
    // The sheet's file name is the key, so removal needs no image name.
    addTexture(plistFile, plistFile, imgFile);
}

void RHTextureManager::addTextureByImgFile(const std::string& imgFile) {
    addTexture(imgFile, "", imgFile);
}

void RHTextureManager::removeTextureByKey(const std::string& key) {
    auto found = _textures.find(key);
    if (found == _textures.end()) {
        return;
    }
    found->second->textureRelease();
    if (found->second->getRefCount() <= 0) {
        _textures.erase(found);  // the record's destruction has nothing left to unload
    }
}

void RHTextureManager::removeTextureByPlistFile(const std::string& plistFile,
                                                const std::string& /*imgFile*/) {
    removeTextureByKey(plistFile);
}

void RHTextureManager::removeTextureByImgFile(const std::string& imgFile) {
    removeTextureByKey(imgFile);
}

RHHeldImages::~RHHeldImages() {
    for (const std::string& image : _images) {
        RHTextureManager::getInstance()->removeTextureByImgFile(image);
    }
}

void RHHeldImages::hold(std::initializer_list<const char*> images) {
    for (const char* image : images) {
        RHTextureManager::getInstance()->addTextureByImgFile(image);
        // An image held twice is listed twice, so the destructor gives back exactly as many counts
        // as were taken.
        _images.emplace_back(image);
    }
}
