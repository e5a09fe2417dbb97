#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// One texture shared by small pictures made at run time (rendered text), so that they draw in one
// batch. Pictures lie on shelves; each has a one-pixel ring repeating its edge, so that filtering
// samples it as it would a texture of its own. A freed place is taken again by a picture that fits.
class TexturePage {
public:
    // Where a picture lies in the page, in pixels from the top left.
    struct Slot {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    TexturePage(int width, int height);

    // Copies `rgba` (width*height*4 bytes) into a free place; false when there is none.
    bool place(const uint8_t* rgba, int width, int height, Slot& out);
    void release(const Slot& slot);
    Texture2D* getTexture() const { return _texture.get(); }
    bool isEmpty() const { return _live == 0; }

private:
    struct Cell {
        int x;
        int width;
    };
    struct Shelf {
        int y;
        int height;
        int used;  // pixels taken from the left, freed cells included
        std::vector<Cell> freed;
    };
    bool takeCell(Shelf& shelf, int width, int& x);
    void write(const uint8_t* rgba, const Slot& slot);

    RefPtr<Texture2D> _texture;
    std::vector<Shelf> _shelves;
    int _live = 0;
};

// The pages rendered text is placed in; a picture too big for a shared page gets a page of its own.
class TexturePages {
public:
    static TexturePages* getInstance();

    // The page the picture was copied into (nullptr when it is empty) and its place there.
    Texture2D* place(const uint8_t* rgba, int width, int height, TexturePage::Slot& out);
    void release(Texture2D* page, const TexturePage::Slot& slot);
    size_t getPageCount() const { return _pages.size(); }

    static constexpr int kPageSize = 512;

private:
    std::vector<std::unique_ptr<TexturePage>> _pages;
};

}  // namespace engine
