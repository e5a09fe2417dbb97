#include "engine/textures/TexturePage.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {
// Around every picture: its edge repeated once.
constexpr int kRing = 1;
}  // namespace

// _own must stay declared before _texture, as members are initialised in that order and _texture
// is read from it.
TexturePage::TexturePage(int width, int height)
    : _own(Texture2D::createBlank(width, height)), _texture(_own.get()), _areas{Slot{0, 0, width, height}} {}

TexturePage::TexturePage(Texture2D* texture, const std::vector<Slot>& freeAreas) : _texture(texture) {
    const int width = texture ? texture->getPixelsWide() : 0;
    const int height = texture ? texture->getPixelsHigh() : 0;
    for (const Slot& area : freeAreas) {
        // Beyond the picture text would be written outside the texture, and the far edge of an area
        // of any size may lie past int's range.
        if (area.x >= 0 && area.y >= 0 && area.width > 0 && area.height > 0 && area.width <= width - area.x &&
            area.height <= height - area.y) {
            _areas.push_back(area);
        } else {
            log("TexturePage: a spare area {%d, %d, %d, %d} does not lie inside its %dx%d picture %s; not "
                "used",
                area.x, area.y, area.width, area.height, width, height,
                texture ? texture->getPath().c_str() : "");
        }
    }
}

// Freed cells are used before the untouched end of the shelf. A cell at x 100, 40 wide, asked for
// 30 gives x 100 and remains as a cell at 130, 10 wide. Neighbouring freed cells are not joined.
bool TexturePage::takeCell(Shelf& shelf, int width, int& x) {
    for (size_t i = 0; i < shelf.freed.size(); ++i) {
        Cell& cell = shelf.freed[i];
        if (cell.width >= width) {
            x = cell.x;
            cell.x += width;
            cell.width -= width;
            if (cell.width == 0) {
                shelf.freed.erase(shelf.freed.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return true;
        }
    }
    const Slot& area = _areas[shelf.area];
    if (shelf.used + width <= area.width) {
        x = area.x + shelf.used;
        shelf.used += width;
        return true;
    }
    return false;
}

bool TexturePage::newShelf(int width, int height, int& x, Shelf*& shelf) {
    for (size_t i = 0; i < _areas.size(); ++i) {
        const Slot& area = _areas[i];
        if (width > area.width) {
            continue;
        }
        // Shelves stack downwards without gaps, so a new one starts at the lowest bottom edge in
        // its area. In an area from y 0 with shelves 20 and 12 high, that is y 32.
        int top = area.y;
        for (const Shelf& other : _shelves) {
            if (other.area == i) {
                top = std::max(top, other.y + other.height);
            }
        }
        if (top + height <= area.y + area.height) {
            // push_back may move the shelves, so Shelf pointers taken earlier are no longer valid.
            // The new shelf starts with its first cell already counted as used.
            _shelves.push_back(Shelf{i, top, height, width, {}});
            shelf = &_shelves.back();
            x = area.x;
            return true;
        }
    }
    return false;
}

// Sizes are reckoned with the ring: a 30x10 picture needs a 32x12 cell, and in an empty page of
// its own it gets the slot (1, 1, 30, 10). `out` is written only on success.
bool TexturePage::place(const uint8_t* rgba, int width, int height, Slot& out) {
    const int cellWidth = width + 2 * kRing;
    const int cellHeight = height + 2 * kRing;
    if (!_texture || width <= 0 || height <= 0) {
        return false;
    }
    // The lowest shelf that fits, so that short pictures do not use up tall shelves.
    std::vector<Shelf*> fitting;
    for (Shelf& shelf : _shelves) {
        if (shelf.height >= cellHeight) {
            fitting.push_back(&shelf);
        }
    }
    std::sort(fitting.begin(), fitting.end(),
              [](const Shelf* a, const Shelf* b) { return a->height < b->height; });
    int x = 0;
    Shelf* chosen = nullptr;
    for (Shelf* shelf : fitting) {
        if (takeCell(*shelf, cellWidth, x)) {
            chosen = shelf;
            break;
        }
    }
    if (!chosen && !newShelf(cellWidth, cellHeight, x, chosen)) {
        return false;
    }
    out = Slot{x + kRing, chosen->y + kRing, width, height};
    write(rgba, out);
    ++_live;
    return true;
}

void TexturePage::write(const uint8_t* rgba, const Slot& slot) {
    // The picture with its ring: rows and columns beyond the edge repeat the edge.
    const int cellWidth = slot.width + 2 * kRing;
    std::vector<uint8_t> cell(size_t(cellWidth) * size_t(slot.height + 2 * kRing) * 4);
    for (int row = 0; row < slot.height + 2 * kRing; ++row) {
        // For a picture 10 rows high, rows 0 to 11 of the cell read source rows 0, 0, 1 and so on
        // to 9, 9.
        const int sourceRow = std::clamp(row - kRing, 0, slot.height - 1);
        for (int column = 0; column < cellWidth; ++column) {
            const int sourceColumn = std::clamp(column - kRing, 0, slot.width - 1);
            std::memcpy(&cell[(size_t(row) * size_t(cellWidth) + size_t(column)) * 4],
                        rgba + (size_t(sourceRow) * size_t(slot.width) + size_t(sourceColumn)) * 4, 4);
        }
    }
    // Done on the cell, so the caller's pixels stay as they were.
    if (_texture->isPremultiplied()) {
        Texture2D::premultiply(cell.data(), cell.size());
    }
    _texture->writePixels(slot.x - kRing, slot.y - kRing, cellWidth, slot.height + 2 * kRing, cell.data());
}

void TexturePage::release(const Slot& slot) {
    const int top = slot.y - kRing;
    // A patch is known by its corner, which must be the same ring corner that write used.
    _texture->erasePixels(slot.x - kRing, top);
    for (Shelf& shelf : _shelves) {
        const Slot& area = _areas[shelf.area];
        // A slot does not name its shelf. Shelves in areas side by side can share the same y, so
        // the x range decides between them.
        if (shelf.y != top || slot.x - kRing < area.x || slot.x - kRing >= area.x + area.width) {
            continue;
        }
        shelf.freed.push_back(Cell{slot.x - kRing, slot.width + 2 * kRing});
        break;
    }
    // Shelves keep their height while any picture lives; once the page is empty they are dropped,
    // so the areas can be divided afresh.
    if (--_live == 0) {
        _shelves.clear();
    }
}

TexturePages* TexturePages::getInstance() {
    // Kept to the end of the process: labels release their places when they go, whenever that is.
    static auto* instance = new TexturePages();
    return instance;
}

void TexturePages::addSharedTexture(Texture2D* texture, std::vector<TexturePage::Slot> freeAreas) {
    if (!texture || texture->_spareRoom) {
        return;
    }
    texture->_spareRoom = std::make_unique<TexturePage>(texture, freeAreas);
    _shared.push_back(texture->_spareRoom.get());
}

// Must run while the texture still holds its spare room, because _shared has only plain pointers
// to it.
void TexturePages::forget(Texture2D* texture) {
    _shared.erase(std::remove(_shared.begin(), _shared.end(), texture->_spareRoom.get()), _shared.end());
}

Texture2D* TexturePages::place(const uint8_t* rgba, int width, int height, TexturePage::Slot& out) {
    for (TexturePage* page : _shared) {
        if (page->place(rgba, width, height, out)) {
            return page->getTexture();
        }
    }
    for (const auto& page : _pages) {
        if (page->place(rgba, width, height, out)) {
            return page->getTexture();
        }
    }
    int pageWidth = kPageSize;
    int pageHeight = kPageSize;
    // The ring counts here too: a width of 510 fits 512, while 511 needs 513 and so gets 1024.
    while (pageWidth < width + 2 * kRing) {
        pageWidth *= 2;
    }
    while (pageHeight < height + 2 * kRing) {
        pageHeight *= 2;
    }
    _pages.push_back(std::make_unique<TexturePage>(pageWidth, pageHeight));
    return _pages.back()->place(rgba, width, height, out) ? _pages.back()->getTexture() : nullptr;
}

void TexturePages::release(Texture2D* texture, const TexturePage::Slot& slot) {
    if (texture->_spareRoom) {
        texture->_spareRoom->release(slot);
        return;
    }
    for (auto it = _pages.begin(); it != _pages.end(); ++it) {
        if ((*it)->getTexture() != texture) {
            continue;
        }
        (*it)->release(slot);
        // A page made for one big picture goes with it.
        if ((*it)->isEmpty() &&
            (texture->getPixelsWide() > kPageSize || texture->getPixelsHigh() > kPageSize)) {
            // Drops the page's own reference to its texture as well. Empty pages of the normal
            // size are kept for later text.
            _pages.erase(it);
        }
        return;
    }
}

}  // namespace engine
