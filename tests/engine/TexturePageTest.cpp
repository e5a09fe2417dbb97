#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

#include "FilesTestSupport.h"
#include "engine/base/Ref.h"
#include "engine/textures/TexturePage.h"

using engine::AutoreleasePool;
using engine::RefPtr;
using engine::Texture2D;
using engine::TexturePage;
using engine::TexturePages;

namespace {

// A picture whose every pixel tells its position and which picture it is.
std::vector<uint8_t> picture(int width, int height, uint8_t tag) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // Positions wrap at 256 in a wide picture. expectPlaced narrows its expected values
            // the same way, so they still match.
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = tag;
            // Opaque, because premultiplying leaves such colours unchanged and they can be
            // compared exactly.
            p[3] = 255;
        }
    }
    return rgba;
}

// Every pixel of the picture and of its ring (the nearest edge pixel) as placed.
void expectPlaced(const Texture2D* page, const TexturePage::Slot& slot, uint8_t tag) {
    std::vector<uint8_t> pixels;
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(page->copyPixels(pixels));
    // Runs from -1 to the height inclusive, and so does x, to take in the ring. The slot must
    // therefore lie at least one pixel inside the page, or the index below would leave the buffer.
    for (int y = -1; y <= slot.height; ++y) {
        for (int x = -1; x <= slot.width; ++x) {
            const uint8_t* p =
                &pixels[(size_t(slot.y + y) * size_t(page->getPixelsWide()) + size_t(slot.x + x)) * 4];
            // On the ring the clamp gives the nearest picture pixel: for a width of 10, x = -1
            // expects column 0 and x = 10 expects column 9.
            const int edgeX = std::clamp(x, 0, slot.width - 1);
            const int edgeY = std::clamp(y, 0, slot.height - 1);
            ASSERT_EQ(p[0], uint8_t(edgeX)) << "tag " << int(tag) << " at " << x << "," << y;
            ASSERT_EQ(p[1], uint8_t(edgeY)) << "tag " << int(tag) << " at " << x << "," << y;
            ASSERT_EQ(p[2], tag) << "tag " << int(tag) << " at " << x << "," << y;
        }
    }
}

// Ranges that merely touch do not overlap: 14 wide at x = 1 covers 0 up to 16 with its ring, and a
// neighbour at x = 17 begins at 16.
bool overlap(const TexturePage::Slot& a, const TexturePage::Slot& b) {
    // Rings included.
    return a.x - 1 < b.x + b.width + 1 && b.x - 1 < a.x + a.width + 1 && a.y - 1 < b.y + b.height + 1 &&
           b.y - 1 < a.y + a.height + 1;
}

// Pages make their textures unowned, and without a director nothing else drains the pool.
class TexturePageTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }
};

TEST_F(TexturePageTest, PicturesLieApartWithTheirEdgesRepeatedAndAreReadBackExactly) {
    TexturePage page(64, 64);
    // 62 is the widest picture a 64 pixel page can take, as the ring adds one pixel on each side.
    const struct {
        int width;
        int height;
    } sizes[] = {{20, 10}, {20, 10}, {30, 6}, {8, 8}, {62, 12}, {5, 20}, {12, 9}};
    std::vector<TexturePage::Slot> slots;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        const std::vector<uint8_t> rgba = picture(sizes[i].width, sizes[i].height, uint8_t(i + 1));
        TexturePage::Slot slot;
        ASSERT_TRUE(page.place(rgba.data(), sizes[i].width, sizes[i].height, slot)) << i;
        EXPECT_EQ(slot.width, sizes[i].width);
        EXPECT_EQ(slot.height, sizes[i].height);
        // Together with the upper limits below, this keeps the ring on the page as well as the
        // picture.
        EXPECT_GE(slot.x, 1);
        EXPECT_GE(slot.y, 1);
        EXPECT_LE(slot.x + slot.width + 1, 64);
        EXPECT_LE(slot.y + slot.height + 1, 64);
        for (const TexturePage::Slot& other : slots) {
            EXPECT_FALSE(overlap(slot, other)) << i;
        }
        slots.push_back(slot);
    }
    // Checked only after all are placed, so a picture that wrote over an earlier one is noticed.
    for (size_t i = 0; i < slots.size(); ++i) {
        expectPlaced(page.getTexture(), slots[i], uint8_t(i + 1));
    }
    // 63 and the ring need 65 pixels, so the page refuses however much of it is free.
    const std::vector<uint8_t> wide = picture(63, 4, 99);
    TexturePage::Slot none;
    EXPECT_FALSE(page.place(wide.data(), 63, 4, none)) << "no room for the ring";
}

TEST_F(TexturePageTest, AFreedPlaceIsTakenAgainAndAFullPageSaysSo) {
    // With its ring a 14x14 picture takes 16x16, so two of them fill the page exactly.
    TexturePage page(32, 16);
    const std::vector<uint8_t> small = picture(14, 14, 1);
    TexturePage::Slot first;
    TexturePage::Slot second;
    ASSERT_TRUE(page.place(small.data(), 14, 14, first));
    ASSERT_TRUE(page.place(small.data(), 14, 14, second));
    TexturePage::Slot third;
    EXPECT_FALSE(page.place(small.data(), 14, 14, third)) << "the page is full";

    const uint32_t version = page.getTexture()->getVersion();
    page.release(first);
    const std::vector<uint8_t> other = picture(10, 12, 7);
    // 12x14 with the ring, so it fits only into the 16x16 place just freed.
    ASSERT_TRUE(page.place(other.data(), 10, 12, third));
    EXPECT_EQ(third.x, first.x);
    EXPECT_EQ(third.y, first.y);
    EXPECT_GT(page.getTexture()->getVersion(), version) << "the renderer must send the page again";
    expectPlaced(page.getTexture(), third, 7);
    // The neighbour must be unharmed by the release and the new picture beside it.
    expectPlaced(page.getTexture(), second, 1);

    page.release(second);
    page.release(third);
    EXPECT_TRUE(page.isEmpty());
    // With the ring this needs all of the 32x16, so the two freed places must have been joined
    // again.
    const std::vector<uint8_t> whole = picture(30, 14, 3);
    EXPECT_TRUE(page.place(whole.data(), 30, 14, first)) << "an empty page is whole again";
}

// A texture that holds other pictures lends only its spare areas: text lands inside them, never on
// what the texture shows elsewhere, goes to a page of its own once they are full, and is premultiplied
// like the texture.
TEST_F(TexturePageTest, TextTakesOnlyTheSpareAreasOfASharedTextureWhileItLives) {
    TexturePages* pages = TexturePages::getInstance();
    const size_t ownPages = pages->getPageCount();
    // Colour and alpha are all 200, so anything written outside the spare areas stands out.
    std::vector<uint8_t> content(64 * 64 * 4, 200);
    RefPtr<Texture2D> shared = Texture2D::createWithPixels(content, 64, 64);
    const std::vector<TexturePage::Slot> areas = {{0, 0, 32, 16}, {40, 40, 20, 20}};
    pages->addSharedTexture(shared.get(), areas);

    std::vector<uint8_t> translucent = picture(10, 6, 4);
    for (size_t i = 3; i < translucent.size(); i += 4) {
        translucent[i] = 128;
    }
    std::vector<std::pair<Texture2D*, TexturePage::Slot>> placed;
    // Two more than the spare areas can hold, so that some have to go elsewhere.
    for (int i = 0; i < 8; ++i) {
        TexturePage::Slot slot;
        Texture2D* page = pages->place(translucent.data(), 10, 6, slot);
        ASSERT_NE(page, nullptr);
        placed.emplace_back(page, slot);
    }
    std::vector<uint8_t> shown;
    ASSERT_TRUE(shared->copyPixels(shown));
    int inShared = 0;
    for (const auto& [page, slot] : placed) {
        if (page != shared.get()) {
            continue;
        }
        ++inShared;
        bool inside = false;
        for (const TexturePage::Slot& area : areas) {
            // The ring must stay inside the area too, since it would otherwise cover a pixel the
            // texture shows.
            inside = inside || (slot.x - 1 >= area.x && slot.y - 1 >= area.y &&
                                slot.x + slot.width + 1 <= area.x + area.width &&
                                slot.y + slot.height + 1 <= area.y + area.height);
        }
        EXPECT_TRUE(inside) << slot.x << "," << slot.y;
    }
    // 32x16 takes two 12x8 cells a row, twice; 20x20 one a row, twice.
    EXPECT_EQ(inShared, 6);
    EXPECT_EQ(pages->getPageCount(), ownPages + 1) << "the rest went to a page of its own";
    size_t untouched = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The two areas from above written out as pixel ranges; keep both in step.
            const bool spare = (x < 32 && y < 16) || (x >= 40 && x < 60 && y >= 40 && y < 60);
            const uint8_t* p = &shown[(size_t(y) * 64 + size_t(x)) * 4];
            if (!spare) {
                untouched += p[0] == 200 && p[3] == 200;
            }
        }
    }
    EXPECT_EQ(untouched, 64u * 64u - 32u * 16u - 20u * 20u);

    // Straight colours, as the texture is: the translucent text keeps its colour.
    const TexturePage::Slot& first = placed[0].second;
    // Offset 2 is the channel that carries the tag 4. Premultiplied by an alpha of 128 it would
    // read 2.
    EXPECT_EQ(shown[(size_t(first.y) * 64 + size_t(first.x)) * 4 + 2], 4);

    const size_t patches = shared->getPatches().size();
    for (const auto& [page, slot] : placed) {
        pages->release(page, slot);
    }
    // One patch goes for each of the six pieces that lay in the shared texture; those on the page
    // of its own do not count here.
    EXPECT_EQ(shared->getPatches().size(), patches - 6) << "freed places are no longer laid again";
    shared.reset();
    // The texture must really be gone before the next placement, so any share the pool still holds
    // is dropped first.
    AutoreleasePool::getInstance().drain();
    TexturePage::Slot slot;
    Texture2D* page = pages->place(translucent.data(), 10, 6, slot);
    ASSERT_NE(page, nullptr) << "a texture gone takes its spare areas with it";
    pages->release(page, slot);
}

// Areas read from the asset pack's index: one reaching past the picture had text written outside the
// texture, and one of huge height overflowed an int at the first picture placed.
TEST_F(TexturePageTest, SpareAreasThatDoNotLieInsideTheirPictureAreRefused) {
    bvtest::LogCapture log;
    RefPtr<Texture2D> shared = Texture2D::createWithPixels(std::vector<uint8_t>(64 * 64 * 4, 200), 64, 64);
    const TexturePage::Slot inside{0, 0, 32, 32};
    TexturePage page(shared.get(), {{0, 40, 64, 1000},
                                    {0, 10, 64, std::numeric_limits<int>::max()},
                                    {std::numeric_limits<int>::max(), 0, 10, 10},
                                    {60, 0, 10, 10},
                                    {-5, 0, 20, 20},
                                    inside});
    EXPECT_EQ(log.take().size(), 5u);
    const std::vector<uint8_t> rgba = picture(10, 10, 1);
    int placed = 0;
    TexturePage::Slot slot;
    while (placed < 100 && page.place(rgba.data(), 10, 10, slot)) {
        ++placed;
        EXPECT_TRUE(slot.x - 1 >= inside.x && slot.y - 1 >= inside.y &&
                    slot.x + slot.width + 1 <= inside.x + inside.width &&
                    slot.y + slot.height + 1 <= inside.y + inside.height)
            << slot.x << "," << slot.y;
    }
    EXPECT_EQ(placed, 4) << "two 12x12 cells a row, two rows";
    EXPECT_TRUE(log.take().empty()) << "every picture written inside the texture";
}

TEST_F(TexturePageTest, TextInAPremultipliedTextureIsPremultiplied) {
    RefPtr<Texture2D> blank = Texture2D::createBlank(16, 16);
    ASSERT_TRUE(blank->isPremultiplied());
    TexturePage page(16, 16);
    std::vector<uint8_t> half = {200, 100, 50, 128};
    TexturePage::Slot slot;
    ASSERT_TRUE(page.place(half.data(), 1, 1, slot));
    std::vector<uint8_t> shown;
    ASSERT_TRUE(page.getTexture()->copyPixels(shown));
    const uint8_t* p = &shown[(size_t(slot.y) * 16 + size_t(slot.x)) * 4];
    // Adding 127 before dividing by 255 rounds to the nearest value: 25727 / 255 gives 100, and
    // the other two channels come to 50 and 25. Alpha itself stays as it was.
    EXPECT_EQ(p[0], (200 * 128 + 127) / 255);
    EXPECT_EQ(p[1], (100 * 128 + 127) / 255);
    EXPECT_EQ(p[2], (50 * 128 + 127) / 255);
    EXPECT_EQ(p[3], 128);
}

TEST_F(TexturePageTest, APictureTooBigForASharedPageGetsOneOfItsOwnThatGoesWithIt) {
    TexturePages* pages = TexturePages::getInstance();
    const size_t before = pages->getPageCount();
    // Wider than a shared page even without the ring, so it cannot go on one.
    const int big = TexturePages::kPageSize + 10;
    const std::vector<uint8_t> rgba = picture(big, 4, 5);
    TexturePage::Slot slot;
    Texture2D* page = pages->place(rgba.data(), big, 4, slot);
    ASSERT_NE(page, nullptr);
    EXPECT_GE(page->getPixelsWide(), big + 2);
    expectPlaced(page, slot, 5);
    EXPECT_EQ(pages->getPageCount(), before + 1);
    pages->release(page, slot);
    // The page held nothing else, so releasing its one picture removes it and the count returns to
    // where it began.
    EXPECT_EQ(pages->getPageCount(), before);
}

}  // namespace
