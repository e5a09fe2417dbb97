#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// Free room of a texture shared by small pictures made at run time (rendered text), so that they draw
// in one batch with whatever else the texture holds. Pictures lie on shelves inside the free areas;
// each has a one-pixel ring repeating its edge, so that filtering samples it as it would a texture of
// its own. A freed place is taken again by a picture that fits. Pictures are written as patches of the
// texture (premultiplied when the texture is), so a renderer sends only what changed.
class TexturePage {
public:
    // Where a picture lies in the page, in pixels from the top left.
    struct Slot {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // A blank page of its own, free all over.
    TexturePage(int width, int height);
    // The free areas of a texture that holds other pictures too; the texture owns this page. An area
    // that does not lie inside the texture's picture is refused with one log line.
    TexturePage(Texture2D* texture, const std::vector<Slot>& freeAreas);

    // Copies `rgba` (width*height*4 bytes, straight alpha) into a free place; false when there is none.
    bool place(const uint8_t* rgba, int width, int height, Slot& out);
    void release(const Slot& slot);
    Texture2D* getTexture() const { return _texture; }
    bool isEmpty() const { return _live == 0; }

private:
    struct Cell {
        int x;
        int width;
    };
    struct Shelf {
        size_t area;
        int y;
        int height;
        int used;  // pixels taken from the area's left, freed cells included
        std::vector<Cell> freed;
    };
    bool takeCell(Shelf& shelf, int width, int& x);
    bool newShelf(int width, int height, int& x, Shelf*& shelf);
    void write(const uint8_t* rgba, const Slot& slot);

    RefPtr<Texture2D> _own;  // a page of its own
    Texture2D* _texture = nullptr;
    std::vector<Slot> _areas;
    std::vector<Shelf> _shelves;
    int _live = 0;
};

// The pages rendered text is placed in: the free room of shared textures first, then pages of their
// own; a picture too big for a page of its own size gets a bigger one.
class TexturePages {
public:
    static TexturePages* getInstance();

    // The page the picture was copied into (nullptr when it is empty) and its place there.
    Texture2D* place(const uint8_t* rgba, int width, int height, TexturePage::Slot& out);
    void release(Texture2D* page, const TexturePage::Slot& slot);
    // Offers the free areas of `texture` to rendered text for as long as the texture lives.
    void addSharedTexture(Texture2D* texture, std::vector<TexturePage::Slot> freeAreas);
    // Pages of their own.
    size_t getPageCount() const { return _pages.size(); }

    static constexpr int kPageSize = 512;

private:
    friend class Texture2D;
    void forget(Texture2D* texture);

    std::vector<TexturePage*> _shared;  // owned by their textures
    std::vector<std::unique_ptr<TexturePage>> _pages;
};

}  // namespace engine
