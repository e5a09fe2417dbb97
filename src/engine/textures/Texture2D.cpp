#include "engine/textures/Texture2D.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

bool decode(const std::string& fullPath, std::vector<uint8_t>& pixels, int& width, int& height) {
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        log("Texture2D: cannot decode %s: %s", fullPath.c_str(), IMG_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log("Texture2D: cannot convert %s: %s", fullPath.c_str(), SDL_GetError());
        return false;
    }
    width = rgba->w;
    height = rgba->h;
    pixels.resize(size_t(width) * size_t(height) * 4);
    SDL_LockSurface(rgba);
    for (int row = 0; row < height; ++row) {
        std::memcpy(pixels.data() + size_t(row) * size_t(width) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(row) * size_t(rgba->pitch),
                    size_t(width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace

Texture2D* Texture2D::createWithFile(const std::string& fullPath) {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    if (!decode(fullPath, pixels, width, height)) {
        return nullptr;
    }
    auto* texture = new Texture2D(fullPath, std::move(pixels), width, height);
    texture->autorelease();
    return texture;
}

bool Texture2D::readPixels(std::vector<uint8_t>& out) const {
    if (!_pixels.empty() || _path.empty()) {
        out = _pixels;
        return out.size() == size_t(_width) * size_t(_height) * 4;
    }
    int width = 0;
    int height = 0;
    if (!decode(_path, out, width, height)) {
        return false;
    }
    if (width != _width || height != _height) {
        log("Texture2D: %s changed size since it was first read", _path.c_str());
        return false;
    }
    return true;
}

void Texture2D::releasePixels() {
    if (!_path.empty()) {
        std::vector<uint8_t>().swap(_pixels);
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

Texture2D::Texture2D(std::string path, std::vector<uint8_t> rgba, int width, int height)
    : _path(std::move(path)), _pixels(std::move(rgba)), _width(width), _height(height) {}

}  // namespace engine
