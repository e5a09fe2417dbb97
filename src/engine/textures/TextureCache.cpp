#include "engine/textures/TextureCache.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_thread.h>

#include <cstdio>

#include "engine/base/Log.h"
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

// Destroying the future of a std::async task waits for the task, so this blocks until prefetches
// still running have finished. A later getInstance starts with an empty cache and reads the index
// again.
void TextureCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

// A name that no file answers to comes back unchanged, so the lookup that follows simply misses.
std::string TextureCache::keyFor(const std::string& path) const {
    return FileUtils::getInstance()->isFileExist(path) ? FileUtils::getInstance()->fullPathForFilename(path)
                                                       : path;
}

namespace {

// "{{2,3},{40,50}}" gives x 2, y 3, width 40 and height 50; a blank in the format accepts any
// amount of white space, or none. On false the outputs may already be partly written, so callers
// must drop them.
bool parseRect(const std::string& text, int& x, int& y, int& width, int& height) {
    return std::sscanf(text.c_str(), " { { %d , %d } , { %d , %d } }", &x, &y, &width, &height) == 4 &&
           x >= 0 && y >= 0 && width > 0 && height > 0;
}

// Sets no range, unlike parseRect: zero and negative numbers pass.
bool parsePair(const std::string& text, int& a, int& b) {
    return std::sscanf(text.c_str(), " { %d , %d }", &a, &b) == 2;
}

// A pieced picture's entry: {size, parts: [{frame: rect in the page, offset: where in the picture}]}.
bool parsePieces(const ValueMap& fields, int& width, int& height, std::vector<Texture2D::Piece>& pieces) {
    const auto size = fields.find("size");
    const auto parts = fields.find("parts");
    if (size == fields.end() || parts == fields.end() || !parsePair(size->second.asString(), width, height)) {
        return false;
    }
    for (const Value& part : parts->second.asValueVector()) {
        const ValueMap& piece = part.asValueMap();
        const auto frame = piece.find("frame");
        const auto offset = piece.find("offset");
        Texture2D::Piece p{};
        // One bad part rejects the whole picture. Pieces read before it stay in the vector, which
        // readPageIndex discards together with its local placement.
        if (frame == piece.end() || offset == piece.end() ||
            !parseRect(frame->second.asString(), p.pageX, p.pageY, p.width, p.height) ||
            !parsePair(offset->second.asString(), p.x, p.y)) {
            return false;
        }
        pieces.push_back(p);
    }
    return !pieces.empty();
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// On a thread SDL did not make. SDL keeps its error text per thread and frees it only on threads of
// its own making: a damaged picture's would outlive this one.
Texture2D::Decoded decodeAside(const std::string& fullPath) {
    Texture2D::Decoded decoded = Texture2D::decodeFile(fullPath);
    SDL_TLSCleanup();
    return decoded;
}

}  // namespace

void TextureCache::readPageIndex() const {
    // Set before anything is read, so that a missing or malformed index is not tried again at
    // every lookup.
    _indexRead = true;
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(kPageIndex)) {
        return;
    }
    const std::string indexPath = files->fullPathForFilename(kPageIndex);
    bool ok = false;
    const ValueMap index = FileUtils::parseValueMap(files->getStringFromFile(indexPath), &ok);
    if (!ok) {
        log("TextureCache: %s is not a property list dictionary; no shared pages", indexPath.c_str());
        return;
    }
    for (const auto& [texture, description] : index) {
        const std::string page = folderOf(indexPath) + texture;
        const ValueMap& fields = description.asValueMap();
        const auto images = fields.find("images");
        if (images != fields.end()) {
            for (const auto& [name, rect] : images->second.asValueMap()) {
                Placement placement{page, 0, 0, {}};
                Texture2D::Piece whole{};
                // addImage looks placements up by full path, so a picture whose name finds no file
                // gets no entry.
                const std::string picture = files->isFileExist(name) ? files->fullPathForFilename(name) : "";
                if (!picture.empty() &&
                    parseRect(rect.asString(), whole.pageX, whole.pageY, whole.width, whole.height)) {
                    // A whole picture becomes one piece with offset (0, 0): the rectangle
                    // {{10,20},{32,16}} gives a 32x16 picture whose only piece is read from (10,
                    // 20) of the page.
                    placement.width = whole.width;
                    placement.height = whole.height;
                    placement.pieces.push_back(whole);
                    _placed[picture] = std::move(placement);
                }
            }
        }
        const auto pieced = fields.find("pieces");
        if (pieced != fields.end()) {
            for (const auto& [name, entry] : pieced->second.asValueMap()) {
                Placement placement{page, 0, 0, {}};
                const std::string picture = files->isFileExist(name) ? files->fullPathForFilename(name) : "";
                if (!picture.empty() &&
                    parsePieces(entry.asValueMap(), placement.width, placement.height, placement.pieces)) {
                    // Reached only when every part was read; otherwise the picture has no entry
                    // here and addImage loads its own file.
                    _placed[picture] = std::move(placement);
                }
            }
        }
        const auto aliases = fields.find("aliases");
        if (aliases != fields.end()) {
            const std::string folder = folderOf(kPageIndex);
            for (const Value& alias : aliases->second.asValueVector()) {
                // Each alias is entered twice because callers may pass either form: the short name
                // leads to the page's short name, the full path to the page's full path. resolve
                // looks up once, so an alias of an alias is not followed.
                _aliases[folder + alias.asString()] = folder + texture;
                _aliases[folderOf(indexPath) + alias.asString()] = page;
            }
        }
        const auto spare = fields.find("spare");
        if (spare != fields.end()) {
            for (const Value& rect : spare->second.asValueVector()) {
                TexturePage::Slot area;
                if (parseRect(rect.asString(), area.x, area.y, area.width, area.height)) {
                    _spare[page].push_back(area);
                }
            }
        }
    }
}

Texture2D* TextureCache::decode(const std::string& fullPath) {
    Texture2D* texture = nullptr;
    // A prefetched file is taken from its future, and get() waits if the thread is not done. The
    // entry is erased even when decoding failed, because a future gives its result only once; the
    // next request then decodes the file directly.
    auto decoding = _decoding.find(fullPath);
    if (decoding != _decoding.end()) {
        texture = Texture2D::createWithDecoded(fullPath, decoding->second.get());
        _decoding.erase(decoding);
    } else {
        texture = Texture2D::createWithFile(fullPath);
    }
    const auto spare = _spare.find(fullPath);
    if (texture && spare != _spare.end()) {
        // The areas are copied, not moved, so that a page which was dropped and is decoded again
        // can offer them anew.
        TexturePages::getInstance()->addSharedTexture(texture, spare->second);
    }
    return texture;
}

Texture2D* TextureCache::livePage(const std::string& fullPath) const {
    auto cached = _textures.find(fullPath);
    if (cached != _textures.end()) {
        return cached->second.get();
    }
    // A page loaded for a picture gets no entry of its own in _textures; it is held by the
    // pictures drawn from it. Searching them finds it and avoids decoding a second copy, at the
    // cost of a walk over the whole cache.
    for (const auto& [key, texture] : _textures) {
        if (texture->getPage() && texture->getPage()->getPath() == fullPath) {
            return texture->getPage();
        }
    }
    return nullptr;
}

Texture2D* TextureCache::pageTexture(const std::string& fullPath) {
    Texture2D* page = livePage(fullPath);
    return page ? page : decode(fullPath);
}

// Returns a reference either to the argument or to a string in _aliases, so the argument must
// outlive the result. Code that reads _placed or _spare relies on an earlier call here to have
// filled them.
const std::string& TextureCache::resolve(const std::string& path) const {
    if (!_indexRead) {
        readPageIndex();
    }
    const auto alias = _aliases.find(path);
    return alias == _aliases.end() ? path : alias->second;
}

Texture2D* TextureCache::addImage(const std::string& given) {
    const std::string& path = resolve(given);
    if (Texture2D* cached = getTextureForKey(path)) {
        return cached;
    }
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        return nullptr;
    }
    Texture2D* texture = nullptr;
    const auto placed = _placed.find(fullPath);
    if (placed != _placed.end()) {
        const Placement& p = placed->second;
        Texture2D* page = pageTexture(p.page);
        // The new texture keeps the page alive through its own reference, so the page needs no
        // cache entry.
        texture = page ? Texture2D::createPieced(fullPath, page, p.width, p.height, p.pieces) : nullptr;
    } else {
        texture = pageTexture(fullPath);  // a page may be live through a picture placed in it
    }
    // A failure is not remembered, so the next request tries the file again.
    if (texture) {
        _textures[fullPath] = texture;
    }
    return texture;
}

void TextureCache::prefetch(const std::vector<std::string>& paths) {
    // The decoders' one-time set-up is not for several threads at once.
    IMG_Init(IMG_INIT_PNG);
    for (const std::string& given : paths) {
        const std::string& path = resolve(given);
        std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
        const auto placed = _placed.find(fullPath);
        if (placed != _placed.end()) {
            fullPath = placed->second.page;  // the picture is drawn from its page
        }
        if (fullPath.empty() || livePage(fullPath) || _decoding.count(fullPath) != 0) {
            continue;
        }
        _decoding.emplace(fullPath, std::async(std::launch::async, decodeAside, fullPath));
    }
}

// Tries the name as a full path first, which saves the file lookup in keyFor, and only then
// resolves it through the search paths. Never loads anything.
Texture2D* TextureCache::getTextureForKey(const std::string& given) const {
    const std::string& key = resolve(given);
    auto it = _textures.find(key);
    if (it == _textures.end()) {
        it = _textures.find(keyFor(key));
    }
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& given) {
    const std::string& key = resolve(given);
    if (_textures.erase(key) == 0) {
        _textures.erase(keyFor(key));
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            // The erase invalidates the iterator, so the loop must end here.
            _textures.erase(it);
            return;
        }
    }
}

// Only the cache's shares go: textures held elsewhere live on, and the page index and pending
// decodes stay.
void TextureCache::removeAllTextures() {
    _textures.clear();
}

}  // namespace engine
