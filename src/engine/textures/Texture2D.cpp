#include "engine/textures/Texture2D.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/textures/ImageFile.h"

namespace engine {

namespace {

// The asset tools mark a PNG stored premultiplied with a text chunk right after its header.
bool isMarkedPremultiplied(const std::string& fullPath) {
    static const unsigned char kMarker[] =
        "\x89PNG\r\n\x1a\n"
        "\0\0\0\x0dIHDR";
    static const char kText[] = "tEXtbrickvale\0premultiplied";
    unsigned char head[8 + 8 + 13 + 4 + 4 + sizeof(kText) - 1];
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (!file) {
        return false;
    }
    const bool read = std::fread(head, 1, sizeof(head), file) == sizeof(head);
    std::fclose(file);
    const unsigned char* text = head + 8 + 8 + 13 + 4;
    return read && std::memcmp(head, kMarker, sizeof(kMarker) - 1) == 0 && text[0] == 0 && text[1] == 0 &&
           text[2] == 0 && text[3] == sizeof(kText) - 1 - 4 &&
           std::memcmp(text + 4, kText, sizeof(kText) - 1) == 0;
}

}  // namespace

Texture2D::Decoded Texture2D::decodeFile(const std::string& fullPath) {
    Decoded decoded;
    decoded.premultiplied = isMarkedPremultiplied(fullPath);
    SDL_Surface* loaded = decodeImageFile(fullPath, decoded.error);
    if (!loaded) {
        return decoded;
    }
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

bool Texture2D::takePixels(std::vector<uint8_t>& out) {
    if (_path.empty()) {
        out = _pixels;
        return out.size() == size_t(_width) * size_t(_height) * 4;
    }
    if (!_pixels.empty()) {
        out = std::move(_pixels);
        _pixels = std::vector<uint8_t>();
        return true;
    }
    Decoded decoded = decodeFile(_path);
    if (!decoded.error.empty()) {
        log("Texture2D: %s", decoded.error.c_str());
        return false;
    }
    if (decoded.width != _width || decoded.height != _height) {
        log("Texture2D: %s changed size since it was first read", _path.c_str());
        return false;
    }
    out = std::move(decoded.rgba);
    return true;
}

void Texture2D::writePixels(int x, int y, int width, int height, const uint8_t* rgba) {
    if (!_path.empty() || x < 0 || y < 0 || width < 0 || height < 0 || x + width > _width ||
        y + height > _height) {
        log("Texture2D: cannot write %dx%d pixels at %d,%d", width, height, x, y);
        return;
    }
    for (int row = 0; row < height; ++row) {
        std::memcpy(_pixels.data() + (size_t(y + row) * size_t(_width) + size_t(x)) * 4,
                    rgba + size_t(row) * size_t(width) * 4, size_t(width) * 4);
    }
    ++_version;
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

Texture2D::Texture2D(std::string path, std::vector<uint8_t> rgba, int width, int height)
    : _path(std::move(path)), _pixels(std::move(rgba)), _width(width), _height(height) {}

}  // namespace engine
