#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

// A decoded image: its pixel size and RGBA8 pixels (rows top to bottom). The GL renderer keeps its
// own GPU copy of the pixels and then releases these; headless runs only use the size.
class Texture2D : public Ref {
public:
    // Pixels of an image file, decoded on any thread; `error` says why when `rgba` is empty.
    struct Decoded {
        std::vector<uint8_t> rgba;
        int width = 0;
        int height = 0;
        bool premultiplied = false;  // colours already multiplied by alpha, as the pack stores them
        std::string error;
    };
    static Decoded decodeFile(const std::string& fullPath);
    // The texture of a file decoded before (on the thread that draws); nullptr and one log line when it
    // could not be.
    static Texture2D* createWithDecoded(const std::string& fullPath, Decoded decoded);
    // Decodes an image file (full path). nullptr and one log line when it cannot be decoded.
    static Texture2D* createWithFile(const std::string& fullPath);
    // Wraps pixels made in memory (rendered text, generated images); `rgba` holds width*height*4 bytes.
    static Texture2D* createWithPixels(std::vector<uint8_t> rgba, int width, int height);

    const std::string& getPath() const { return _path; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSizeInPixels() const { return Size(float(_width), float(_height)); }
    // Empty once released.
    const std::vector<uint8_t>& getPixels() const { return _pixels; }
    // Whether the colours are already multiplied by alpha (pictures of the asset pack).
    bool isPremultiplied() const { return _premultiplied; }
    // The pixels for an upload into `out`. A texture made from a file gives them up (it holds none
    // afterwards) and decodes the file again if asked once more; pixels made in memory are copied.
    bool takePixels(std::vector<uint8_t>& out);
    // Overwrites a rectangle (rows of width*4 bytes, from the top left) of a texture made in memory;
    // the renderer sends it again.
    void writePixels(int x, int y, int width, int height, const uint8_t* rgba);
    // Counts the writes, so that a renderer can tell its copy is old.
    uint32_t getVersion() const { return _version; }

private:
    Texture2D(std::string path, std::vector<uint8_t> rgba, int width, int height);
    ~Texture2D() override = default;

    std::string _path;
    std::vector<uint8_t> _pixels;
    int _width = 0;
    int _height = 0;
    uint32_t _version = 0;
    bool _premultiplied = false;
};

}  // namespace engine
