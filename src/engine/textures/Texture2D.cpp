/*
 * Creates textures from image files, raw RGBA bytes, nothing at all (blank) or rectangles of a
 * page texture, and hands their pixels out as tightly packed rows of four bytes per pixel. The
 * pixels come from the page, from implied zeros, from the bytes in memory or from decoding the
 * file again, and takePixels and copyPixels both check for a page first, then for a blank. Later
 * writes are kept apart as patches, which copyPixels lays over the base image.
 */
#include "engine/textures/Texture2D.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/textures/ImageFile.h"
#include "engine/textures/TexturePage.h"

namespace engine {

namespace {

// The asset tools mark a PNG stored premultiplied with a text chunk right after its header.
bool isMarkedPremultiplied(const std::string& fullPath) {
    static const unsigned char kMarker[] =
        "\x89PNG\r\n\x1a\n"
        "\0\0\0\x0dIHDR";
    static const char kText[] = "tEXtbrickvale\0premultiplied";
    // Room for 64 bytes: signature 8, IHDR length and type 8, its data 13, its CRC 4, then the
    // next chunk's length 4 and the 27 bytes of kText without its closing zero. A shorter file
    // counts as unmarked.
    unsigned char head[8 + 8 + 13 + 4 + 4 + sizeof(kText) - 1];
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (!file) {
        return false;
    }
    const bool read = std::fread(head, 1, sizeof(head), file) == sizeof(head);
    std::fclose(file);
    // Offset 33, just past the IHDR chunk. A PNG chunk length leaves out the four type bytes, so
    // the last length byte must be 27 - 4 = 23.
    const unsigned char* text = head + 8 + 8 + 13 + 4;
    return read && std::memcmp(head, kMarker, sizeof(kMarker) - 1) == 0 && text[0] == 0 && text[1] == 0 &&
           text[2] == 0 && text[3] == sizeof(kText) - 1 - 4 &&
           std::memcmp(text + 4, kText, sizeof(kText) - 1) == 0;
}

}  // namespace

// Failures are returned in `error` and not logged here; the callers log them or just fail.
Texture2D::Decoded Texture2D::decodeFile(const std::string& fullPath) {
    Decoded decoded;
    decoded.premultiplied = isMarkedPremultiplied(fullPath);
    SDL_Surface* loaded = decodeImageFile(fullPath, decoded.error);
    if (!loaded) {
        return decoded;
    }
    // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, which premultiply()
    // relies on when it reads alpha from the fourth byte.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        decoded.error = std::string("cannot convert ") + fullPath + ": " + SDL_GetError();
        return decoded;
    }
    decoded.width = rgba->w;
    decoded.height = rgba->h;
    decoded.rgba.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may exceed width * 4; the padding must not get
    // into the packed buffer.
    for (int row = 0; row < rgba->h; ++row) {
        std::memcpy(decoded.rgba.data() + size_t(row) * size_t(rgba->w) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(row) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return decoded;
}

Texture2D* Texture2D::createWithDecoded(const std::string& fullPath, Decoded decoded) {
    if (!decoded.error.empty()) {
        log("Texture2D: %s", decoded.error.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D(fullPath, std::move(decoded.rgba), decoded.width, decoded.height);
    texture->_premultiplied = decoded.premultiplied;
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithFile(const std::string& fullPath) {
    return createWithDecoded(fullPath, decodeFile(fullPath));
}

// Gives the base image without patches. Bytes of a texture with a path are moved out, since the
// file can be decoded again; those of one without a path are copied, as they have no other source.
bool Texture2D::takePixels(std::vector<uint8_t>& out) {
    if (_page) {
        return false;  // drawn from its page
    }
    // Empty output with true means a blank texture, so a caller must not take emptiness for
    // failure.
    if (_blank) {
        out.clear();
        return true;
    }
    if (_path.empty()) {
        out = _pixels;
        return out.size() == size_t(_width) * size_t(_height) * 4;
    }
    if (!_pixels.empty()) {
        out = std::move(_pixels);
        // A moved-from vector has unspecified contents; this makes it surely empty, so the next
        // call goes to the file.
        _pixels = std::vector<uint8_t>();
        return true;
    }
    Decoded decoded = decodeFile(_path);
    if (!decoded.error.empty()) {
        log("Texture2D: %s", decoded.error.c_str());
        return false;
    }
    // The file may have been replaced since; pixels of another size would not fit the width and
    // height this texture keeps.
    if (decoded.width != _width || decoded.height != _height) {
        log("Texture2D: %s changed size since it was first read", _path.c_str());
        return false;
    }
    out = std::move(decoded.rgba);
    return true;
}

bool Texture2D::copyPixels(std::vector<uint8_t>& out) const {
    const size_t rowBytes = size_t(_width) * 4;
    if (_page) {
        std::vector<uint8_t> page;
        if (!_page->copyPixels(page)) {
            return false;
        }
        // Areas that no piece covers stay transparent black.
        out.assign(rowBytes * size_t(_height), 0);
        for (const Piece& piece : _pieces) {
            // For an 8-wide texture on a 64-wide page, a piece at 2,1 taken from 10,5 has its
            // first row read from byte (5 * 64 + 10) * 4 = 1320 and written to byte 1 * 32 + 2 * 4
            // = 40.
            for (int row = 0; row < piece.height; ++row) {
                std::memcpy(out.data() + size_t(piece.y + row) * rowBytes + size_t(piece.x) * 4,
                            page.data() +
                                (size_t(piece.pageY + row) * size_t(_page->_width) + size_t(piece.pageX)) * 4,
                            size_t(piece.width) * 4);
            }
        }
        return true;
    }
    if (_blank) {
        out.assign(rowBytes * size_t(_height), 0);
    } else if (!_pixels.empty() || _path.empty()) {
        out = _pixels;
    } else {
        Decoded decoded = decodeFile(_path);
        if (!decoded.error.empty() || decoded.width != _width || decoded.height != _height) {
            return false;
        }
        out = std::move(decoded.rgba);
    }
    // writePixels checked the patches against the texture's size, so the copies below stay in
    // bounds only when the buffer has exactly that size.
    if (out.size() != rowBytes * size_t(_height)) {
        return false;
    }
    // In the order written, so where patches overlap the later one wins.
    for (const Patch& patch : _patches) {
        for (int row = 0; row < patch.height; ++row) {
            std::memcpy(out.data() + size_t(patch.y + row) * rowBytes + size_t(patch.x) * 4,
                        patch.rgba.data() + size_t(row) * size_t(patch.width) * 4, size_t(patch.width) * 4);
        }
    }
    return true;
}

// rgba must hold width * height * 4 bytes; they are copied, so the caller may free them
// afterwards.
bool Texture2D::writePixels(int x, int y, int width, int height, const uint8_t* rgba) {
    if (_page || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > _width || y + height > _height) {
        log("Texture2D: cannot write %dx%d pixels at %d,%d", width, height, x, y);
        return false;
    }
    // A patch with the same top-left corner is replaced, whatever its size; one that merely
    // overlaps stays underneath.
    erasePixels(x, y);
    // Raised before the patch is stored, so each patch carries a higher number than those written
    // before it.
    ++_version;
    _patches.push_back(Patch{x, y, width, height, _version,
                             std::vector<uint8_t>(rgba, rgba + size_t(width) * size_t(height) * 4)});
    return true;
}

// Matches the exact corner, not a point inside a patch. Stopping at the first match is enough,
// since writePixels keeps at most one patch per corner.
void Texture2D::erasePixels(int x, int y) {
    for (auto it = _patches.begin(); it != _patches.end(); ++it) {
        if (it->x == x && it->y == y) {
            _patches.erase(it);
            return;
        }
    }
}

void Texture2D::premultiply(uint8_t* rgba, size_t bytes) {
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        const unsigned alpha = rgba[i + 3];
        for (size_t c = 0; c < 3; ++c) {
            // Adding 127 rounds to the nearest value: 3 at alpha 128 gives (384 + 127) / 255 = 2,
            // where plain division gives 1. Running this twice on the same pixels would darken
            // them again.
            rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * alpha + 127) / 255);
        }
    }
}

Texture2D* Texture2D::createWithPixels(std::vector<uint8_t> rgba, int width, int height) {
    if (width < 0 || height < 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log("Texture2D: %zu bytes do not make a %dx%d RGBA image", rgba.size(), width, height);
        return nullptr;
    }
    auto* texture = new Texture2D("", std::move(rgba), width, height);
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createBlank(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("Texture2D: no blank texture of %dx%d pixels", width, height);
        return nullptr;
    }
    auto* texture = new Texture2D("", {}, width, height);
    // No buffer is allocated; the flag stands for all-zero pixels, which are already valid
    // premultiplied colour.
    texture->_blank = true;
    texture->_premultiplied = true;
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createPlaced(const std::string& path, Texture2D* page, int x, int y, int width,
                                   int height) {
    // A single piece that covers the whole texture, from its own 0,0.
    return createPieced(path, page, width, height, {Piece{0, 0, width, height, x, y}});
}

Texture2D* Texture2D::createPieced(const std::string& path, Texture2D* page, int width, int height,
                                   std::vector<Piece> pieces) {
    const auto within = [](int x, int y, int w, int h, int outerWidth, int outerHeight) {
        // Compared by subtraction because x + w could overflow for a huge x; with w = 30 in a
        // width of 100, x may go up to 70.
        return x >= 0 && y >= 0 && w > 0 && h > 0 && x <= outerWidth - w && y <= outerHeight - h;
    };
    bool fits = page && width > 0 && height > 0 && !pieces.empty();
    for (const Piece& piece : pieces) {
        // The && chain stops once fits is false, so a null page is never dereferenced.
        fits = fits && within(piece.x, piece.y, piece.width, piece.height, width, height) &&
               within(piece.pageX, piece.pageY, piece.width, piece.height, page->getPixelsWide(),
                      page->getPixelsHigh());
    }
    if (!fits) {
        log("Texture2D: %s does not lie inside its page", path.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D(path, {}, width, height);
    texture->_page = page;
    texture->_pieces = std::move(pieces);
    // The pixels are the page's own, so its alpha form applies here too.
    texture->_premultiplied = page->isPremultiplied();
    texture->autorelease();
    return texture;
}

Texture2D::Texture2D(std::string path, std::vector<uint8_t> rgba, int width, int height)
    : _path(std::move(path)), _pixels(std::move(rgba)), _width(width), _height(height) {}

Texture2D::~Texture2D() {
    if (_spareRoom) {
        TexturePages::getInstance()->forget(this);
    }
}

}  // namespace engine
