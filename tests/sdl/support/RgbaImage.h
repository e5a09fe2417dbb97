#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <string>

namespace bvtest {

// A PNG read back as RGBA32, top row first; null when it cannot be read or converted.
inline SDL_Surface* loadRgbaImage(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        return nullptr;
    }
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return image;
}

}  // namespace bvtest
