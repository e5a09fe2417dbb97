#include "engine/textures/ImageFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

namespace {

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t bigEndian16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}

bool startsWith(const uint8_t* data, size_t size, const char* magic, size_t length) {
    return size >= length && std::memcmp(data, magic, length) == 0;
}

// Signature, then the IHDR chunk (length, "IHDR", width, height), then chunks up to IEND. A file
// whose chunks run past its end is refused: the decoder would read on past the end, and with some
// chunks it never stops.
std::optional<ImageSize> pngSize(const uint8_t* data, size_t size) {
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    for (size_t at = 8; at + 12 <= size;) {
        const uint64_t end = uint64_t(at) + 12 + bigEndian32(data + at);  // length, type, data, CRC
        if (end > size) {
            return std::nullopt;
        }
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) {
            return ImageSize{bigEndian32(data + 16), bigEndian32(data + 20), "PNG"};
        }
        at = size_t(end);
    }
    return std::nullopt;
}

// The first start-of-frame segment holds the size; segments before it are skipped by length.
std::optional<ImageSize> jpegSize(const uint8_t* data, size_t size) {
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) {
            return std::nullopt;
        }
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const uint32_t length = bigEndian16(data + at + 2);
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (length < 7 || at + 9 > size) {
                return std::nullopt;
            }
            return ImageSize{bigEndian16(data + at + 7), bigEndian16(data + at + 5), "JPG"};
        }
        if (length < 2) {
            return std::nullopt;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageSize> readImageSize(const uint8_t* data, size_t size) {
    if (startsWith(data, size, "\x89PNG\r\n\x1a\n", 8)) {
        return pngSize(data, size);
    }
    if (startsWith(data, size, "\xFF\xD8", 2)) {
        return jpegSize(data, size);
    }
    return std::nullopt;
}

namespace {

SDL_Surface* decodeAs(const char* format, const std::vector<uint8_t>& bytes) {
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (source == nullptr) {
        return nullptr;
    }
    SDL_Surface* decoded = std::strcmp(format, "PNG") == 0 ? IMG_LoadPNG_RW(source) : IMG_LoadJPG_RW(source);
    SDL_RWclose(source);
    return decoded;
}

}  // namespace

SDL_Surface* decodeImageFile(const std::string& fullPath, std::string& error) {
    std::ifstream in(fullPath, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        error = "cannot read " + fullPath + ": " + std::strerror(errno);
        return nullptr;
    }
    const std::optional<ImageSize> size = readImageSize(bytes.data(), bytes.size());
    if (!size) {
        error = "cannot decode " + fullPath + ": not a PNG or JPEG image";
        return nullptr;
    }
    if (!isWithinImageLimits(*size)) {
        error = fullPath + " claims " + std::to_string(size->width) + "x" + std::to_string(size->height) +
                " pixels, over the limit of " + std::to_string(kMaxImageSide) + " per side and " +
                std::to_string(kMaxImagePixels) + " in all; not decoded";
        return nullptr;
    }
    // Never left to SDL_image's guess: it picks its decoder by magic bytes of its own, and bytes
    // that read as a JPEG here can go to its SVG loader, a format whose cost is in no header.
    SDL_Surface* decoded = decodeAs(size->format, bytes);
    if (!decoded) {
        error = "cannot decode " + fullPath + ": " + IMG_GetError();
    }
    return decoded;
}

}  // namespace engine
