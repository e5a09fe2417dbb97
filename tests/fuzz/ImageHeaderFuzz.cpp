// Feeds arbitrary bytes to the image header reader. A small image whose size it reads must decode
// to exactly that size: the limits are checked on the header, so the decoder must agree with it.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "FuzzSupport.h"
#include "engine/textures/ImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<engine::ImageSize> claimed = engine::readImageSize(data, size);
    if (!claimed || uint64_t(claimed->width) * claimed->height > 256 * 256) {
        return 0;
    }
    SDL_RWops* source = SDL_RWFromConstMem(data, int(size));
    SDL_Surface* decoded =
        std::strcmp(claimed->format, "PNG") == 0 ? IMG_LoadPNG_RW(source) : IMG_LoadJPG_RW(source);
    SDL_RWclose(source);
    if (decoded) {
        const bool same = uint32_t(decoded->w) == claimed->width && uint32_t(decoded->h) == claimed->height;
        SDL_FreeSurface(decoded);
        bvfuzz::require(same, "the decoder makes the size the header claims", bvfuzz::text(data, size));
    }
    return 0;
}
