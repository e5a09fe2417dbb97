#include "engine/textures/SpriteFrameCache.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

SpriteFrameCache* instance = nullptr;

// Numbers too large for a float read as infinite, and "nan" reads too: neither is a place.
bool allFinite(std::initializer_list<float> values) {
    for (float value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

// A space in the format matches any run of whitespace or none, so "{{2,4},{30,40}}" and "{ {2, 4},
// {30, 40} }" read alike. rect is written only on success.
bool parseRect(const std::string& text, Rect& rect) {
    float x, y, w, h;
    if (std::sscanf(text.c_str(), " { { %f , %f } , { %f , %f } }", &x, &y, &w, &h) != 4 ||
        !allFinite({x, y, w, h})) {
        return false;
    }
    rect = Rect(x, y, w, h);
    return true;
}

// Leaves a and b as they were unless the text holds two finite numbers.
bool parsePair(const std::string& text, float& a, float& b) {
    // Read into locals first, because sscanf may store the first number and then fail on the
    // second, as with "{5,x}".
    float first, second;
    if (std::sscanf(text.c_str(), " { %f , %f }", &first, &second) != 2 || !allFinite({first, second})) {
        return false;
    }
    a = first;
    b = second;
    return true;
}

// Where a frame is in its texture: turned frames lie there on their side.
bool liesInside(const Rect& rect, bool rotated, const Texture2D& texture) {
    const float across = rotated ? rect.size.height : rect.size.width;
    const float down = rotated ? rect.size.width : rect.size.height;
    return rect.origin.x >= 0 && rect.origin.y >= 0 && across >= 0 && down >= 0 &&
           rect.origin.x + across <= float(texture.getPixelsWide()) &&
           rect.origin.y + down <= float(texture.getPixelsHigh());
}

// Keeps the slash so that a file name can be appended directly: "ui/sheet.plist" gives "ui/", and
// a path without a slash gives "".
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!instance) {
        instance = new SpriteFrameCache();
    }
    return instance;
}

void SpriteFrameCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    const std::string plistPath = files->fullPathForFilename(plist);
    if (plistPath.empty()) {
        return false;
    }
    if (_sheets.count(plistPath)) {
        return true;
    }
    bool wellFormed = false;
    const ValueMap sheet = FileUtils::parseValueMap(files->getStringFromFile(plistPath), &wellFormed);
    if (!wellFormed) {
        log("SpriteFrameCache: %s is not a property list dictionary", plistPath.c_str());
        return false;
    }
    const auto metadata = sheet.find("metadata");
    const auto frames = sheet.find("frames");
    const std::string textureName = metadata == sheet.end() ? ""
                                    : metadata->second.asValueMap().count("textureFileName")
                                        ? metadata->second.asValueMap().at("textureFileName").asString()
                                        : "";
    if (textureName.empty() || frames == sheet.end()) {
        log("SpriteFrameCache: %s is not a sprite sheet (frames and metadata/textureFileName needed)",
            plistPath.c_str());
        return false;
    }
    const std::string texturePath = folderOf(plistPath) + textureName;
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        return false;
    }

    Sheet loaded{texturePath, {}};
    for (const auto& [name, description] : frames->second.asValueMap()) {
        const ValueMap& fields = description.asValueMap();
        const auto field = [&fields](const char* key) {
            const auto it = fields.find(key);
            return it == fields.end() ? Value() : it->second;
        };
        Rect rect;
        if (!parseRect(field("frame").asString(), rect)) {
            log("SpriteFrameCache: frame \"%s\" of %s has no valid rect; skipped", name.c_str(),
                plistPath.c_str());
            continue;
        }
        const bool rotated = field("rotated").asBool();
        if (!liesInside(rect, rotated, *texture)) {
            log("SpriteFrameCache: frame \"%s\" of %s does not lie inside its %dx%d texture; skipped",
                name.c_str(), plistPath.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
            continue;
        }
        Vec2 offset;
        parsePair(field("offset").asString(), offset.x, offset.y);
        Size sourceSize = rect.size;
        parsePair(field("sourceSize").asString(), sourceSize.width, sourceSize.height);
        for (auto& [otherPlist, other] : _sheets) {
            other.frameNames.erase(name);
        }
        _frames[name] = SpriteFrame::create(texture, rect, rotated, offset, sourceSize);
        loaded.frameNames.insert(name);
    }
    _sheets[plistPath] = std::move(loaded);
    return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    // When the file does not exist, the argument itself is tried as the key, so a sheet can still
    // be removed by its full path after its file has gone.
    auto it = _sheets.find(files->isFileExist(plist) ? files->fullPathForFilename(plist) : plist);
    if (it == _sheets.end()) {
        return;
    }
    for (const std::string& name : it->second.frameNames) {
        _frames.erase(name);
    }
    // Copied because the erase below destroys the sheet that holds the string.
    const std::string texturePath = it->second.texturePath;
    _sheets.erase(it);
    // Sheets may share one texture; it stays cached while one of them is loaded, so that they keep
    // drawing from the same texture.
    for (const auto& [otherPlist, other] : _sheets) {
        if (other.texturePath == texturePath) {
            return;
        }
    }
    TextureCache::getInstance()->removeTextureForKey(texturePath);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    FileUtils* files = FileUtils::getInstance();
    return _sheets.count(files->isFileExist(plist) ? files->fullPathForFilename(plist) : plist) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) {
        return;
    }
    // No sheet may go on listing the name, or removing that sheet would also erase the frame put
    // in here.
    for (auto& [plist, sheet] : _sheets) {
        sheet.frameNames.erase(name);
    }
    _frames[name] = frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    _frames.erase(name);
    for (auto& [plist, sheet] : _sheets) {
        sheet.frameNames.erase(name);
    }
}

// Unlike removeSpriteFramesFromFile, this leaves the sheets' textures in the texture cache.
void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _sheets.clear();
}

// The pointer is borrowed from the cache; a caller that needs the frame after its entry is removed
// or replaced must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    const auto it = _frames.find(name);
    if (it == _frames.end()) {
        log("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
        return nullptr;
    }
    return it->second.get();
}

}  // namespace engine
