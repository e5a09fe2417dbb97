#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class TexturePage;

// A decoded image: its pixel size and RGBA8 pixels (rows top to bottom). The GL renderer keeps its
// own GPU copy of the pixels and then releases these; headless runs only use the size. A texture may
// also stand for a picture placed in a shared page, so that everything drawn from the page batches;
// renderers then draw from the page.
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
    // A texture whose pixels are all written later through writePixels, premultiplied; what is never
    // written is transparent.
    static Texture2D* createBlank(int width, int height);
    // A part of a picture lying in a page: the picture's rectangle at (x, y), width x height pixels,
    // copied to (pageX, pageY) of the page (top-left origins).
    struct Piece {
        int x;
        int y;
        int width;
        int height;
        int pageX;
        int pageY;
    };
    // The picture `path`, width x height pixels lying at (x, y) of `page` (top-left origin); it holds
    // no pixels of its own.
    static Texture2D* createPlaced(const std::string& path, Texture2D* page, int x, int y, int width,
                                   int height);
    // The picture `path`, width x height pixels, whose pieces lie in `page`; what no piece covers is
    // transparent and never drawn.
    static Texture2D* createPieced(const std::string& path, Texture2D* page, int width, int height,
                                   std::vector<Piece> pieces);
    // Multiplies the colours of `bytes` RGBA8 bytes by their alpha, in place (rounded), as textures are
    // drawn: filtering between an edge pixel and a transparent one then leaves no dark fringe.
    static void premultiply(uint8_t* rgba, size_t bytes);

    const std::string& getPath() const { return _path; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSizeInPixels() const { return Size(float(_width), float(_height)); }
    // Empty once released.
    const std::vector<uint8_t>& getPixels() const { return _pixels; }
    // Whether the colours are already multiplied by alpha (pictures of the asset pack).
    bool isPremultiplied() const { return _premultiplied; }
    // The pixels for an upload into `out`, patches not applied. A texture made from a file gives them
    // up (it holds none afterwards) and decodes the file again if asked once more; pixels made in
    // memory are copied; a blank texture gives none (true, `out` empty).
    bool takePixels(std::vector<uint8_t>& out);
    // The shared page this picture lies in, or null; and where in it: one piece for a picture placed
    // whole.
    Texture2D* getPage() const { return _page.get(); }
    const std::vector<Piece>& getPieces() const { return _pieces; }

    // A rectangle laid over the picture after it was made. It is kept until erased, so that a renderer
    // that sends the texture anew lays it again; one that has the texture sends only the newer ones.
    struct Patch {
        int x;
        int y;
        int width;
        int height;
        uint32_t version;  // the texture's version once written
        std::vector<uint8_t> rgba;
    };
    // Lays `rgba` (rows of width*4 bytes, from the top left) at (x, y); false when it does not fit.
    bool writePixels(int x, int y, int width, int height, const uint8_t* rgba);
    // Forgets the patch written at (x, y); what lies there is no longer drawn.
    void erasePixels(int x, int y);
    const std::vector<Patch>& getPatches() const { return _patches; }
    // Counts the writes, so that a renderer can tell its copy is old.
    uint32_t getVersion() const { return _version; }
    // Every pixel as a renderer would show it (picture with its patches; a placed picture read from
    // its page); false when the file cannot be read again.
    bool copyPixels(std::vector<uint8_t>& out) const;

private:
    friend class TexturePages;
    Texture2D(std::string path, std::vector<uint8_t> rgba, int width, int height);
    ~Texture2D() override;

    std::string _path;
    std::vector<uint8_t> _pixels;
    std::vector<Patch> _patches;
    RefPtr<Texture2D> _page;
    std::vector<Piece> _pieces;
    bool _blank = false;
    std::unique_ptr<TexturePage> _spareRoom;  // rendered text placed in free areas of this texture
    int _width = 0;
    int _height = 0;
    uint32_t _version = 0;
    bool _premultiplied = false;
};

}  // namespace engine
