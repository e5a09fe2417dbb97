#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FilesTestSupport.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/textures/ImageFile.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

using engine::FileUtils;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Texture2D;
using engine::TextureCache;
using engine::Vec2;

namespace {

// A PNG of the given size; pixel (x, y) is (x, y, 200, 255) so positions can be checked.
bool writePng(const std::string& path, int width, int height) {
    // RGBA32 names a byte order, not a packed integer layout: SDL maps it so that memory holds R,
    // G, B, A on little and big endian machines alike. That is why the loop below may store the
    // channels one byte at a time.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return false;
    }
    for (int y = 0; y < height; ++y) {
        // Rows are found through the pitch because SDL may pad a row beyond width * 4 bytes.
        auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            // The cast wraps at 256, so the position stays readable for sides up to 256. The
            // largest side written in these tests is 64.
            row[x * 4 + 0] = uint8_t(x);
            row[x * 4 + 1] = uint8_t(y);
            row[x * 4 + 2] = 200;
            row[x * 4 + 3] = 255;
        }
    }
    // IMG_SavePNG returns 0 on success. The result is kept in a variable so that the surface is
    // freed on both outcomes. Saving does not create directories, so a path into a missing one
    // gives false.
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

// Computes the CRC-32 that PNG chunks carry, bit by bit and without a table: the register starts
// as all ones, each byte is folded in low bit first, and the result is inverted at the end. Slow,
// but the inputs are a few dozen bytes.
uint32_t crc32Of(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (const char c : bytes) {
        // Without the cast a byte of 0x80 or more would be sign-extended where char is signed, and
        // would disturb the upper 24 bits.
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied exactly when a one is shifted out, without a branch.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// PNG stores lengths and checksums with the high byte first. For example 23 becomes the bytes 00
// 00 00 17 in hex.
std::string bigEndian(uint32_t value) {
    return {char(value >> 24), char((value >> 16) & 0xff), char((value >> 8) & 0xff), char(value & 0xff)};
}

// Puts a text chunk right after the header of a PNG file, as the asset tools mark a picture.
void insertTextChunk(const bvtest::ScratchDir& dir, const std::string& name,
                     const std::string& keywordAndText) {
    std::string png = dir.read(name);
    // The checksum covers the chunk type and its data, so both are joined here, while the length
    // field written below counts the data alone.
    const std::string body = "tEXt" + keywordAndText;
    // The offset is 8 bytes of signature, 8 of IHDR length and type, 13 of IHDR data and 4 of its
    // checksum: 33 in total, the first byte after the header chunk. The order written is length,
    // type, data, checksum.
    png.insert(8 + 8 + 13 + 4, bigEndian(uint32_t(keywordAndText.size())) + body + bigEndian(crc32Of(body)));
    dir.write(name, png);
}

// Gives each test its own scratch directory, log capture and fresh singletons. The members are
// destroyed after TearDown has run, so the directory is still there while the caches are taken
// down.
class TextureTest : public ::testing::Test {
protected:
    // Resolving names needs this path, so it is set before a test body touches a cache. The tests
    // append names directly to dir.path(), which therefore has to end in a separator.
    void SetUp() override { FileUtils::getInstance()->setSearchPaths({dir.path()}); }
    void TearDown() override {
        // Frames refer to textures, so the frame cache goes before the texture cache. The pool is
        // drained after both to give up the shares still waiting there, and FileUtils, which the
        // caches load through, goes last.
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        engine::AutoreleasePool::getInstance().drain();
        FileUtils::destroyInstance();
    }
    // The instance is fetched on each call instead of being stored, because TearDown destroys it
    // and the next test gets a new one.
    static TextureCache* textures() { return TextureCache::getInstance(); }
    static SpriteFrameCache* frames() { return SpriteFrameCache::getInstance(); }

    bvtest::ScratchDir dir;
    bvtest::LogCapture log;
};

TEST_F(TextureTest, DecodedImageKnowsItsSizeAndPixels) {
    // A single pixel, odd widths and both wide and tall shapes, so that swapped sides or padded
    // rows would show.
    const struct {
        int width;
        int height;
    } sizes[] = {{1, 1}, {3, 5}, {64, 2}, {17, 33}};
    for (const auto& size : sizes) {
        const std::string name =
            "imgs/" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png";
        SCOPED_TRACE(name);
        // When imgs/ does not exist yet, the first write fails, create_directories returns true
        // for having made it, and the second write succeeds. In later rounds the first write is
        // enough.
        ASSERT_TRUE(writePng(dir.path() + name, size.width, size.height) ||
                    (std::filesystem::create_directories(dir.path() + "imgs") &&
                     writePng(dir.path() + name, size.width, size.height)));
        Texture2D* texture = textures()->addImage(name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), size.width);
        EXPECT_EQ(texture->getPixelsHigh(), size.height);
        EXPECT_EQ(texture->getContentSizeInPixels(), Size(float(size.width), float(size.height)));
        EXPECT_EQ(texture->getPath(), dir.path() + name);
        ASSERT_EQ(texture->getPixels().size(), size_t(size.width * size.height * 4));
        const int x = size.width - 1;
        const int y = size.height - 1;
        // The last pixel has the highest offset, so it checks row order and tight packing
        // together. For 17x33 it is x = 16, y = 32, at byte (32 * 17 + 16) * 4 = 2240 of 2244.
        // Padding in the rows would move it.
        const uint8_t* last = texture->getPixels().data() + (y * size.width + x) * 4;
        EXPECT_EQ(std::vector<int>(last, last + 4), (std::vector<int>{x, y, 200, 255}));
    }
    EXPECT_TRUE(log.take().empty());
}

// Follows the pixels through takePixels: those of a file texture are handed over and decoded again
// on the next call, while those made in memory stay with the texture.
TEST_F(TextureTest, UploadTakesAFilesPixelsAndReadsThemAgainButCopiesPixelsMadeInMemory) {
    ASSERT_TRUE(writePng(dir.path() + "b.png", 5, 3));
    Texture2D* file = textures()->addImage("b.png");
    ASSERT_NE(file, nullptr);
    // This has to be a copy, since takePixels empties the buffer that getPixels refers to.
    const std::vector<uint8_t> decoded = file->getPixels();
    std::vector<uint8_t> taken;
    ASSERT_TRUE(file->takePixels(taken));
    EXPECT_EQ(taken, decoded);
    EXPECT_TRUE(file->getPixels().empty()) << "the GPU copy is the only one";
    std::vector<uint8_t> again;
    // The texture holds no pixels at this point, so this second take has to go back to b.png,
    // which must still be in place and unchanged.
    ASSERT_TRUE(file->takePixels(again));
    EXPECT_EQ(again, decoded);

    // Rendered text has no file to come back from.
    RefPtr<Texture2D> made = Texture2D::createWithPixels(std::vector<uint8_t>(2 * 2 * 4, 7), 2, 2);
    ASSERT_TRUE(made->takePixels(again));
    EXPECT_EQ(again, std::vector<uint8_t>(16, 7));
    // The 2 * 2 * 4 = 16 bytes are still there after the take, so a later upload can be served
    // without a file.
    EXPECT_EQ(made->getPixels().size(), 16u);

    // A file that changed size under a texture is not uploaded at the old size.
    ASSERT_TRUE(writePng(dir.path() + "b.png", 4, 4));
    // The texture was made as 5x3 and the file now decodes as 4x4, so the take is refused with one
    // log line instead of handing over 64 bytes where 60 are expected.
    EXPECT_FALSE(file->takePixels(again));
    EXPECT_EQ(log.take().size(), 1u);
}

TEST_F(TextureTest, OnlyAFileMarkedPremultipliedRightAfterItsHeaderIsTakenAsPremultiplied) {
    // The chunk data is a keyword, a NUL and a text. The explicit lengths keep the NUL inside the
    // string, which a plain literal would end at: 9 + 1 + 13 = 23 for the marked file. The last
    // two cases show that keyword and text must both match.
    const struct {
        const char* name;
        std::string chunk;  // none: the file as written
        bool premultiplied;
    } cases[] = {
        {"plain.png", "", false},
        {"marked.png", std::string("brickvale\0premultiplied", 23), true},
        {"other text.png", std::string("Comment\0premultiplied", 21), false},
        {"other value.png", std::string("brickvale\0straight", 18), false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writePng(dir.path() + c.name, 3, 2)) << c.name;
        if (!c.chunk.empty()) {
            insertTextChunk(dir, c.name, c.chunk);
        }
        // decodeFile is given the full path, while addImage below finds the same file through the
        // search path. Checking both shows that the flag survives from the decoder into the cached
        // texture.
        const Texture2D::Decoded decoded = Texture2D::decodeFile(dir.path() + c.name);
        ASSERT_TRUE(decoded.error.empty()) << c.name << ": " << decoded.error;
        EXPECT_EQ(decoded.premultiplied, c.premultiplied) << c.name;
        Texture2D* texture = textures()->addImage(c.name);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->isPremultiplied(), c.premultiplied) << c.name;
    }
    RefPtr<Texture2D> made = Texture2D::createWithPixels(std::vector<uint8_t>(4, 9), 1, 1);
    EXPECT_FALSE(made->isPremultiplied()) << "pixels made in memory are straight";
}

TEST_F(TextureTest, PrefetchedImagesArriveAsIfLoadedThenAndThere) {
    ASSERT_TRUE(writePng(dir.path() + "p.png", 6, 2));
    dir.write("broken.png", "no image here");
    // Decoding directly gives the reference pixels and leaves the cache untouched, so the
    // prefetched texture can be compared with them.
    const std::vector<uint8_t> direct = Texture2D::decodeFile(dir.path() + "p.png").rgba;
    // The undecodable file goes along to show that prefetching it neither disturbs its neighbour
    // nor reports twice.
    textures()->prefetch({"p.png", "broken.png"});
    EXPECT_EQ(textures()->getTextureCount(), 0u) << "nothing is cached before a screen asks";
    Texture2D* texture = textures()->addImage("p.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 6);
    EXPECT_EQ(texture->getPath(), dir.path() + "p.png");
    EXPECT_EQ(texture->getPixels(), direct);
    textures()->prefetch({"p.png"});  // cached already: nothing to do
    EXPECT_EQ(textures()->addImage("p.png"), texture);
    EXPECT_EQ(textures()->addImage("broken.png"), nullptr);
    // The log has not been taken since the test began, so this single line covers both prefetches
    // and all the addImage calls.
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u) << "a file that cannot be decoded is reported when it is asked for";
    EXPECT_NE(lines[0].find("broken.png"), std::string::npos) << lines[0];
}

TEST_F(TextureTest, CacheSharesOneTexturePerFileUntilRemoved) {
    ASSERT_TRUE(writePng(dir.path() + "a.png", 4, 4));
    Texture2D* first = textures()->addImage("a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textures()->addImage("a.png"), first);
    // The relative name and the full path have to lead to one entry. Otherwise the same file would
    // be decoded and kept twice.
    EXPECT_EQ(textures()->addImage(dir.path() + "a.png"), first);
    EXPECT_EQ(textures()->getTextureForKey("a.png"), first);
    EXPECT_EQ(textures()->getTextureForKey(dir.path() + "a.png"), first);
    EXPECT_EQ(textures()->getTextureCount(), 1u);

    // A share held elsewhere outlives the cache entry.
    RefPtr<Texture2D> held = first;
    // Draining first gives up shares still waiting in the pool, so that after the removal the
    // count of 1 below stands for held alone.
    engine::AutoreleasePool::getInstance().drain();
    textures()->removeTextureForKey("a.png");
    EXPECT_EQ(textures()->getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(held->getPixelsWide(), 4);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    Texture2D* reloaded = textures()->addImage("a.png");
    // The comparison of addresses means something because held is still alive: the new texture
    // cannot have been placed in the memory of the old one.
    EXPECT_NE(reloaded, held.get());

    textures()->removeAllTextures();
    EXPECT_EQ(textures()->getTextureCount(), 0u);
    EXPECT_TRUE(log.take().empty());
}

// Covers a file that does not exist and one that exists but holds no picture. Both have to behave
// alike for the caller.
TEST_F(TextureTest, MissingOrUndecodableImageGivesNullAndOneLogLine) {
    dir.write("fake.png", "not an image at all");
    for (const std::string name : {"missing.png", "fake.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(textures()->addImage(name), nullptr);
        // Taking the lines in each round keeps the count of one per file, and the name in the line
        // tells which file failed.
        const std::vector<std::string> lines = log.take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];
        // A failure leaves no entry behind, so a later request for the name is not answered from
        // the cache.
        EXPECT_EQ(textures()->getTextureForKey(name), nullptr);
    }
    EXPECT_EQ(textures()->getTextureCount(), 0u);
}

// A real PNG whose header is then made to claim another size.
std::string pngClaiming(const std::string& path, uint32_t width, uint32_t height) {
    // Returns an empty string when the small picture cannot be written, which would then fail the
    // test for want of the expected message.
    if (!writePng(path, 2, 2)) {
        return "";
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Width starts at byte 16, after 8 bytes of signature, 4 of length and 4 of type, and height
    // follows at byte 20, both high byte first. 30000 is 0x7530 and becomes 00 00 75 30. The
    // header's checksum is left as it was for 2x2, so it no longer fits.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = char(width >> (24 - 8 * i));
        bytes[20 + i] = char(height >> (24 - 8 * i));
    }
    return bytes;
}

TEST_F(TextureTest, AnImageClaimingMorePixelsThanTheLimitIsNotDecoded) {
    // The second and third claims exceed the side limit by one pixel. The last keeps both sides at
    // the limit, so it can be refused only for its total number of pixels.
    const struct {
        uint32_t width;
        uint32_t height;
    } claims[] = {{30000, 30000},
                  {engine::kMaxImageSide + 1, 1},
                  {1, engine::kMaxImageSide + 1},
                  {engine::kMaxImageSide, engine::kMaxImageSide}};
    for (const auto& claim : claims) {
        const std::string name = std::to_string(claim.width) + "x" + std::to_string(claim.height) + ".png";
        SCOPED_TRACE(name);
        // The argument is evaluated first: it writes the real 2x2 picture under this path and
        // reads it back, and dir.write then replaces the file with the patched bytes.
        dir.write(name, pngClaiming(dir.path() + name, claim.width, claim.height));
        EXPECT_EQ(textures()->addImage(name), nullptr);
        const std::vector<std::string> lines = log.take();
        ASSERT_EQ(lines.size(), 1u);
        // The message matters as much as the null: these files are also damaged by the stale
        // checksum, so a plain decoding error would give null as well without showing that the
        // size was checked.
        EXPECT_NE(lines[0].find("over the limit"), std::string::npos) << lines[0];
    }
    // The largest sheet we ship is far inside the limits.
    EXPECT_TRUE(engine::isWithinImageLimits({4096, 4096}));
    // One side may be at its limit as long as the other keeps the total number of pixels down.
    EXPECT_TRUE(engine::isWithinImageLimits({engine::kMaxImageSide, 2048}));
}

// Feeds hand-built headers to the size reader from memory, so neither the fixture nor a file is
// needed.
TEST(ImageHeader, SizesAreReadFromPngAndJpegHeadersOnly) {
    // Signature, IHDR (13 bytes of data, CRC), IEND; the decoder checks the CRCs, the size reader does not.
    const std::string ihdr = std::string("\0\0\0\x0dIHDR\0\0\x01\x02\0\0\0\x07", 16) + std::string(9, '\0');
    const std::string iend("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    const std::string png = "\x89PNG\r\n\x1a\n" + ihdr + iend;
    // SOI, an APP0 segment to skip, then a baseline start of frame: height 0x0203, width 0x0405.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\0\x04\0\0\xFF\xC0\0\x11\x08\x02\x03\x04\x05", 17);
    // The cut cases stop at telling places: 23 bytes lack the last byte of the height, and 15
    // bytes of the JPEG end just before the width. A PNG missing its final byte is refused even
    // though its size could be read. A segment length of 0 cannot be valid, since the length
    // counts its own two bytes.
    const struct {
        const char* what;
        std::string bytes;
        bool readable;
        uint32_t width;
        uint32_t height;
    } cases[] = {
        {"png", png, true, 0x102, 7},
        {"png header cut short", png.substr(0, 23), false, 0, 0},
        {"png cut short before IEND", png.substr(0, png.size() - 1), false, 0, 0},
        {"png whose chunk runs past the end",
         "\x89PNG\r\n\x1a\n" + ihdr + std::string("\0\0\x10\0bKGD", 8) + iend, false, 0, 0},
        {"png without IHDR first", std::string(png).replace(12, 4, "IDAT"), false, 0, 0},
        {"jpeg", jpeg, true, 0x405, 0x203},
        {"jpeg cut short", jpeg.substr(0, 15), false, 0, 0},
        {"jpeg with a segment length running past the end", std::string("\xFF\xD8\xFF\xE0\xFF\xFF", 6), false,
         0, 0},
        {"jpeg with a zero segment length", std::string("\xFF\xD8\xFF\xE0\0\0\xFF\xC0\0\x11\x08\0\1\0\1", 15),
         false, 0, 0},
        {"gif", "GIF89a\x10\0\x10\0", false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto size =
            engine::readImageSize(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        ASSERT_EQ(size.has_value(), c.readable);
        // A refused header has no size to compare, and the assertion above has already checked
        // that this was expected.
        if (size) {
            EXPECT_EQ(size->width, c.width);
            EXPECT_EQ(size->height, c.height);
            // rfind with position 0 asks whether the case name begins with "png", so the name of a
            // readable case also decides which format is expected.
            EXPECT_STREQ(size->format, std::string(c.what).rfind("png", 0) == 0 ? "PNG" : "JPG");
        }
    }
}

TEST_F(TextureTest, PixelsMadeInMemoryKeepTheirSizeAndAWrongByteCountIsRefused) {
    RefPtr<Texture2D> texture = Texture2D::createWithPixels(std::vector<uint8_t>(2 * 3 * 4, 9), 2, 3);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getPixelsWide(), 2);
    EXPECT_EQ(texture->getPixelsHigh(), 3);
    EXPECT_EQ(texture->getPixels().size(), 2u * 3u * 4u);
    // After the drain the RefPtr is the one remaining owner, so a count of 1 shows that creating
    // the texture leaks no share.
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    // A 2x3 picture needs 24 bytes. With 7 the result is null and one line is logged, instead of a
    // texture whose readers would run past its buffer.
    EXPECT_EQ(Texture2D::createWithPixels(std::vector<uint8_t>(7), 2, 3), nullptr);
    EXPECT_EQ(log.take().size(), 1u);
}

// Shared by several tests. spark_0 has the full set of keys, spark_1 is rotated and written with
// spaces and a fractional offset, and plain.png has a rectangle alone. The XML declaration follows
// the opening parenthesis directly, because it has to be the first thing in the document.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>spark_0.png</key>
        <dict>
            <key>frame</key><string>{{0,0},{4,3}}</string>
            <key>rotated</key><false/>
            <key>offset</key><string>{0,0}</string>
            <key>sourceSize</key><string>{4,3}</string>
        </dict>
        <key>spark_1.png</key>
        <dict>
            <key>frame</key><string>{{4, 0}, {2, 3}}</string>
            <key>rotated</key><true/>
            <key>offset</key><string>{-1, 0.5}</string>
            <key>sourceSize</key><string>{4,5}</string>
        </dict>
        <key>plain.png</key>
        <dict>
            <key>frame</key><string>{{1,1},{1,1}}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>textureFileName</key><string>sheet.png</string>
    </dict>
</dict>
</plist>
)";

TEST_F(TextureTest, SpriteSheetFramesLoadWithTheirGeometry) {
    dir.write("res/sheet.plist", kSheet);
    ASSERT_TRUE(writePng(dir.path() + "res/sheet.png", 8, 4));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("res/sheet.plist"));
    EXPECT_TRUE(frames()->isSpriteFramesWithFileLoaded("res/sheet.plist"));

    // spark_1 keeps its rectangle as written, 2x3, although it is rotated: the sides are not
    // swapped on loading. plain.png shows the defaults: not rotated, no offset, and an original
    // size equal to its rectangle's.
    const struct {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size originalSize;
    } expected[] = {
        {"spark_0.png", Rect(0, 0, 4, 3), false, Vec2(0, 0), Size(4, 3)},
        {"spark_1.png", Rect(4, 0, 2, 3), true, Vec2(-1, 0.5f), Size(4, 5)},
        {"plain.png", Rect(1, 1, 1, 1), false, Vec2(0, 0), Size(1, 1)},
    };
    // The sheet names its picture as sheet.png, and the texture is found under res/, so the name
    // is resolved against the directory of the plist.
    Texture2D* sheet = textures()->getTextureForKey("res/sheet.png");
    ASSERT_NE(sheet, nullptr);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        SpriteFrame* frame = frames()->getSpriteFrameByName(e.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getTexture(), sheet);
        EXPECT_EQ(frame->getRect(), e.rect);
        EXPECT_EQ(frame->isRotated(), e.rotated);
        EXPECT_EQ(frame->getOffset(), e.offset);
        EXPECT_EQ(frame->getOriginalSize(), e.originalSize);
    }
    EXPECT_TRUE(log.take().empty());
}

// A number too large for a float, or "nan", is no place: the frame is skipped, and an offset or
// size of such numbers keeps its default.
TEST_F(TextureTest, FramesWhoseNumbersAreNotFiniteAreSkipped) {
    // Builds one frame entry with a rectangle and an offset, leaving out the other keys so that
    // their defaults apply.
    const auto frame = [](const char* name, const char* rect, const char* offset) {
        return std::string("<key>") + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>" + offset + "</string></dict>";
    };
    dir.write("res/odd.plist",
              "<plist><dict><key>frames</key><dict>" +
                  frame("huge.png", "{{0,0},{2,1777777777777777777777777777777777777777}}", "{0,0}") +
                  frame("nan.png", "{{nan,0},{2,2}}", "{0,0}") +
                  frame("inf.png", "{{0,0},{inf,2}}", "{0,0}") +
                  frame("fine.png", "{{1,1},{2,2}}", "{nan,1e99}") +
                  "</dict><key>metadata</key><dict><key>textureFileName</key>"
                  "<string>odd.png</string></dict></dict></plist>");
    ASSERT_TRUE(writePng(dir.path() + "res/odd.png", 4, 4));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("res/odd.plist"));
    // One line for each skipped frame. The unusable offset of fine.png adds none. The count is
    // taken before the lookups below, because asking for an unknown frame is logged too.
    EXPECT_EQ(log.take().size(), 3u);
    for (const char* skipped : {"huge.png", "nan.png", "inf.png"}) {
        EXPECT_EQ(frames()->getSpriteFrameByName(skipped), nullptr) << skipped;
    }
    SpriteFrame* fine = frames()->getSpriteFrameByName("fine.png");
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->getRect(), Rect(1, 1, 2, 2));
    EXPECT_EQ(fine->getOffset(), Vec2(0, 0));
    log.take();
}

// A frame of size 1e38 reached the renderer, whose pixel conversions have no int for it; nor does a
// frame outside its texture show anything of the sheet.
TEST_F(TextureTest, FramesThatDoNotLieInsideTheirTextureAreSkipped) {
    const auto frame = [](const std::string& name, const char* rect, bool rotated) {
        return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>rotated</key><" + (rotated ? "true" : "false") + "/></dict>";
    };
    const struct {
        const char* rect;
        bool rotated;
        bool kept;
    } cases[] = {
        {"{{0,0},{1e38,2}}", false, false},                                   // the renderer's overflow
        {"{{0,0},{2,1e38}}", false, false}, {"{{0,0},{5,4}}", false, false},  // wider than the texture
        {"{{2,1},{3,3}}", false, false},                                      // reaching past its right edge
        {"{{-1,0},{2,2}}", false, false},   {"{{0,0},{2,-2}}", false, false},
        {"{{0,0},{2,5}}", true, false},  // on its side: 5 across
        {"{{0,0},{4,2}}", true, true},   // on its side: 2 across, 4 down
        {"{{0,0},{4,4}}", false, true},  // the whole texture
        {"{{3,3},{1,1}}", false, true},
    };
    std::string frames;
    for (size_t i = 0; i < std::size(cases); ++i) {
        frames += frame("f" + std::to_string(i), cases[i].rect, cases[i].rotated);
    }
    dir.write("res/edge.plist", "<plist><dict><key>frames</key><dict>" + frames +
                                    "</dict><key>metadata</key><dict><key>textureFileName</key>"
                                    "<string>edge.png</string></dict></dict></plist>");
    ASSERT_TRUE(writePng(dir.path() + "res/edge.png", 4, 4));
    ASSERT_TRUE(this->frames()->addSpriteFramesWithFile("res/edge.plist"));
    const std::vector<std::string> lines = log.take();
    size_t skipped = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].rect);
        const std::string name = "f" + std::to_string(i);
        EXPECT_EQ(this->frames()->getSpriteFrameByName(name) != nullptr, cases[i].kept);
        if (!cases[i].kept) {
            ASSERT_LT(skipped, lines.size());
            EXPECT_NE(lines[skipped++].find("\"" + name + "\" of "), std::string::npos);
        }
    }
    EXPECT_EQ(skipped, lines.size());
    log.take();
}

// libpng's error on a decoding thread went to SDL's per-thread block, which SDL frees only on threads
// it made: every damaged picture decoded aside leaked it.
TEST_F(TextureTest, ADamagedPictureDecodedAsideLeavesNothingBehind) {
    ASSERT_TRUE(writePng(dir.path() + "damaged.png", 16, 16));
    std::string png = dir.read("damaged.png");
    const size_t data = png.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    for (size_t i = data + 4; i < data + 20 && i < png.size(); ++i) {
        png[i] = char(0x5a);
    }
    dir.write("damaged.png", png);
    textures()->prefetch({"damaged.png"});
    EXPECT_EQ(textures()->addImage("damaged.png"), nullptr);
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot decode " + dir.path() + "damaged.png"), std::string::npos) << lines[0];
#ifdef __SANITIZE_ADDRESS__
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the decoding thread left its error behind";
#endif
}

TEST_F(TextureTest, RemovingASheetDropsOnlyItsOwnFrames) {
    dir.write("res/sheet.plist", kSheet);
    ASSERT_TRUE(writePng(dir.path() + "res/sheet.png", 8, 4));
    // Reuses the name spark_0.png on purpose, so that the two sheets compete for one frame.
    dir.write("res/other.plist",
              "<plist><dict><key>frames</key><dict><key>spark_0.png</key><dict><key>frame</key>"
              "<string>{{0,0},{2,2}}</string></dict></dict><key>metadata</key><dict>"
              "<key>textureFileName</key><string>other.png</string></dict></dict></plist>");
    ASSERT_TRUE(writePng(dir.path() + "res/other.png", 4, 4));

    ASSERT_TRUE(frames()->addSpriteFramesWithFile("res/sheet.plist"));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("res/other.plist"));  // takes over spark_0.png
    EXPECT_EQ(frames()->getSpriteFrameByName("spark_0.png")->getTexture(),
              textures()->getTextureForKey("res/other.png"));

    // The share is taken before the removal, so that the frame, and through it the texture, can be
    // examined afterwards.
    RefPtr<SpriteFrame> kept = frames()->getSpriteFrameByName("spark_1.png");
    frames()->removeSpriteFramesFromFile("res/sheet.plist");
    EXPECT_FALSE(frames()->isSpriteFramesWithFileLoaded("res/sheet.plist"));
    // The name came with sheet.plist first but now belongs to other.plist, so removing the first
    // sheet must leave it alone.
    EXPECT_NE(frames()->getSpriteFrameByName("spark_0.png"), nullptr);
    EXPECT_EQ(textures()->getTextureForKey("res/sheet.png"), nullptr);
    EXPECT_TRUE(log.take().empty());

    // The log was emptied just above, so the single line comes from this lookup of a frame that is
    // gone.
    EXPECT_EQ(frames()->getSpriteFrameByName("spark_1.png"), nullptr);
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("spark_1.png"), std::string::npos);
    EXPECT_EQ(kept->getTexture()->getPixelsWide(), 8);  // a frame held elsewhere keeps its texture

    frames()->removeSpriteFramesFromFile("res/other.plist");
    // Removing a sheet that was not loaded has no effect and needs no check by the caller.
    frames()->removeSpriteFramesFromFile("res/never-loaded.plist");
    EXPECT_EQ(frames()->getSpriteFrameByName("spark_0.png"), nullptr);
}

TEST_F(TextureTest, BrokenSheetsLoadNothingWithOneLogLine) {
    dir.write("no-texture.plist", "<plist><dict><key>frames</key><dict/></dict></plist>");
    std::string missingImage = kSheet;
    // 9 is the length of "sheet.png", whose first occurrence in the text is the texture name in
    // the metadata. The frames themselves stay valid.
    missingImage.replace(missingImage.find("sheet.png"), 9, "absent.png");
    dir.write("missing-image.plist", missingImage);
    dir.write("malformed.plist", "<plist><dict><key>frames</key>");
    // The four fail at different stages: opening, parsing, naming the picture and loading it. Each
    // has to leave the sheet unregistered, so that it does not count as loaded.
    for (const std::string name :
         {"absent.plist", "malformed.plist", "no-texture.plist", "missing-image.plist"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(frames()->addSpriteFramesWithFile(name));
        EXPECT_FALSE(frames()->isSpriteFramesWithFileLoaded(name));
        EXPECT_EQ(log.take().size(), 1u);
    }
    // The missing-image sheet does describe spark_0.png, so this shows that its frames are not
    // added before the picture has loaded.
    EXPECT_EQ(frames()->getSpriteFrameByName("spark_0.png"), nullptr);
}

}  // namespace
