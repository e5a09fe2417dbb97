#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One loaded file: a sprite sheet (plist plus its image) or a stand-alone image, with its owner count.
class RHTexture {
public:
    explicit RHTexture(const std::string& imgFile);
    RHTexture(const std::string& plistFile, const std::string& imgFile);
    RHTexture(const RHTexture&) = delete;
    RHTexture& operator=(const RHTexture&) = delete;
    ~RHTexture();

    // Loads into the engine's caches; the count becomes 1, or 0 when there is no file to load.
    void loadTexture();
    // Unloads and forgets the file names; safe to call twice.
    void cleanUpTexture();
    void textureRetain();
    // Unloads when the last owner lets go; the record itself stays.
    void textureRelease();
    int32_t getRefCount() const { return _refCount; }

private:
    int32_t _refCount = 0;
    std::string _plistFile;
    std::string _imgFile;
};

// Reference-counted loading of sheets and images shared by scenes and panels: the first owner loads,
// the last one unloads. Keyed by the plist file for sheets and the image file for images.
class RHTextureManager {
public:
    static RHTextureManager* getInstance();
    static void releaseInstance();

    // A known key only gains an owner: nothing is reloaded and a different image name is ignored.
    void addTextureByPlistFile(const std::string& plistFile, const std::string& imgFile);
    void addTextureByImgFile(const std::string& imgFile);
    // Drops an owner; the last one unloads and forgets the key. Unknown keys are ignored.
    void removeTextureByKey(const std::string& key);
    void removeTextureByPlistFile(const std::string& plistFile, const std::string& imgFile);
    void removeTextureByImgFile(const std::string& imgFile);

private:
    RHTextureManager() = default;

    void addTexture(const std::string& key, const std::string& plistFile, const std::string& imgFile);

    std::map<std::string, std::unique_ptr<RHTexture>> _textures;
};

// Stand-alone images owned through the manager for the life of the holder, let go in the order held.
class RHHeldImages {
public:
    RHHeldImages() = default;
    RHHeldImages(std::initializer_list<const char*> images) { hold(images); }
    RHHeldImages(const RHHeldImages&) = delete;
    RHHeldImages& operator=(const RHHeldImages&) = delete;
    ~RHHeldImages();

    void hold(std::initializer_list<const char*> images);

private:
    std::vector<std::string> _images;
};
