#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct SDL_Surface;

namespace engine {

struct ImageSize {
    uint32_t width = 0;
    uint32_t height = 0;
    // The format the size was read from, "PNG" or "JPG": the one decoder allowed to decode it.
    const char* format = "";
};

// The pixel size an encoded image claims in its header, read without decoding it: PNG (IHDR) and
// JPEG (the first start of frame), the formats our art comes in. None for any other bytes, a header
// cut short or a PNG whose chunks do not end in IEND within the bytes: those are not decoded.
std::optional<ImageSize> readImageSize(const uint8_t* data, size_t size);

// What one decoded image may cost: far above the largest sheet we ship, far below what a hostile
// header can claim.
constexpr uint32_t kMaxImageSide = 8192;
constexpr uint64_t kMaxImagePixels = uint64_t(8192) * 4096;

inline bool isWithinImageLimits(const ImageSize& size) {
    return size.width <= kMaxImageSide && size.height <= kMaxImageSide &&
           uint64_t(size.width) * size.height <= kMaxImagePixels;
}

// Decodes an image file with the decoder of the format its header was read in, when its size is
// within the limits; nullptr and `error` saying why when the file cannot be read, is over the
// limits or cannot be decoded. Safe on any thread: it logs nothing itself.
SDL_Surface* decodeImageFile(const std::string& fullPath, std::string& error);

}  // namespace engine
