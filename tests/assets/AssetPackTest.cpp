// The built asset pack holds every file and sprite frame the game loads by name, and the engine can
// load each of them: pictures decode, sheets resolve their frames, sounds decode, texts exist in
// both languages and the font draws all of them, particle emitters end by themselves.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "AssetCatalogue.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Value.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace {

using namespace assets_catalogue;

// Fails the test on any line the engine logs while loading: every load problem is logged.
class AssetPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogSink([this](const std::string& line) { _log.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink({});
        EXPECT_TRUE(_log.empty()) << "first log line: " << (_log.empty() ? "" : _log.front());
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        // What the test made and no one holds dies here, as at the end of a frame.
        engine::AutoreleasePool::getInstance().drain();
        engine::FileUtils::destroyInstance();
    }

    static std::string fullPath(const std::string& name) {
        return engine::FileUtils::getInstance()->fullPathForFilename(name);
    }

    std::vector<std::string> _log;
};

// What a renderer shows of the texture; a picture placed in a shared page is read from the page.
std::vector<uint8_t> pixelsOf(const engine::Texture2D& texture) {
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(texture.copyPixels(pixels)) << texture.getPath();
    pixels.resize(size_t(texture.getPixelsWide()) * size_t(texture.getPixelsHigh()) * 4);
    return pixels;
}

uint8_t alphaAt(const engine::Texture2D& texture, const std::vector<uint8_t>& pixels, int x, int yFromTop) {
    return pixels[(static_cast<size_t>(yFromTop) * texture.getPixelsWide() + x) * 4 + 3];
}

bool anyVisiblePixel(const engine::Texture2D& texture, const engine::Rect& rect) {
    const std::vector<uint8_t> pixels = pixelsOf(texture);
    for (int y = int(rect.origin.y); y < int(rect.origin.y + rect.size.height); ++y) {
        for (int x = int(rect.origin.x); x < int(rect.origin.x + rect.size.width); ++x) {
            if (alphaAt(texture, pixels, x, y) > 0) {
                return true;
            }
        }
    }
    return false;
}

// Stored premultiplied, as the loader is told: no colour exceeds its alpha.
bool storedPremultiplied(const engine::Texture2D& texture) {
    if (!texture.isPremultiplied()) {
        return false;
    }
    const std::vector<uint8_t> pixels = pixelsOf(texture);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        if (pixels[i] > pixels[i + 3] || pixels[i + 1] > pixels[i + 3] || pixels[i + 2] > pixels[i + 3]) {
            return false;
        }
    }
    return true;
}

TEST_F(AssetPackTest, EveryPictureDecodesAndShowsSomething) {
    for (const std::string& image : images()) {
        SCOPED_TRACE(image);
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(image);
        ASSERT_NE(texture, nullptr);
        const engine::Rect whole(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
        EXPECT_TRUE(anyVisiblePixel(*texture, whole));
        EXPECT_TRUE(storedPremultiplied(*texture));
    }
}

// A picture placed in a shared page, whole or in pieces, shows exactly what its own file holds (what
// lies between pieces is clear), and the ring around each piece holds the picture's pixels next to it,
// its edge repeated at its border, so that filtering samples nothing of a neighbour in the page.
TEST_F(AssetPackTest, PicturesInSharedPagesMatchTheirOwnFilesEdgesIncluded) {
    int placed = 0;
    std::vector<std::string> pictures = images();
    pictures.insert(pictures.end(), {"particles/brick_chip.png", "particles/spark_star.png"});
    for (const std::string& image : pictures) {
        SCOPED_TRACE(image);
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(image);
        ASSERT_NE(texture, nullptr);
        const engine::Texture2D* page = texture->getPage();
        if (!page) {
            continue;
        }
        ++placed;
        const engine::Texture2D::Decoded own = engine::Texture2D::decodeFile(fullPath(image));
        ASSERT_TRUE(own.error.empty()) << own.error;
        ASSERT_EQ(own.width, texture->getPixelsWide());
        ASSERT_EQ(own.height, texture->getPixelsHigh());
        EXPECT_EQ(pixelsOf(*texture), own.rgba);
        const std::vector<uint8_t> pagePixels = pixelsOf(*page);
        const auto at = [&](int x, int y) {
            return &pagePixels[(size_t(y) * size_t(page->getPixelsWide()) + size_t(x)) * 4];
        };
        // Around each piece, what lies next to it in the picture, or the picture's edge repeated.
        for (const engine::Texture2D::Piece& piece : texture->getPieces()) {
            for (int y = -1; y <= piece.height; ++y) {
                for (int x = -1; x <= piece.width; ++x) {
                    if (x >= 0 && x < piece.width && y >= 0 && y < piece.height) {
                        continue;
                    }
                    const int edgeX = std::clamp(piece.x + x, 0, own.width - 1);
                    const int edgeY = std::clamp(piece.y + y, 0, own.height - 1);
                    ASSERT_EQ(
                        std::memcmp(at(piece.pageX + x, piece.pageY + y),
                                    &own.rgba[(size_t(edgeY) * size_t(own.width) + size_t(edgeX)) * 4], 4),
                        0)
                        << "ring of the piece at " << piece.x << "," << piece.y << ": " << x << "," << y;
                }
            }
        }
    }
    EXPECT_GE(placed, 4) << "the game screen's backdrop, board back and particles lie in pages";
}

// The board's front picture, drawn between the blocks and the plates, lies in the page of the blocks
// and the plates so that the three batch together, but only as the pieces of its frame: they hold
// every pixel bilinear filtering can reach from a visible one, and leave the clear middle out.
TEST_F(AssetPackTest, TheBoardFrontLiesInTheBlocksPageAsPiecesHoldingAllItShows) {
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    engine::Texture2D* front = textures->addImage("imgs/game_board_fg.png");
    ASSERT_NE(front, nullptr);
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/stackora.plist"));
    EXPECT_EQ(front->getPage(),
              engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("block_red.png")->getTexture());
    const int width = front->getPixelsWide();
    const int height = front->getPixelsHigh();
    std::vector<int> covered(size_t(width) * size_t(height), 0);
    for (const engine::Texture2D::Piece& piece : front->getPieces()) {
        for (int y = piece.y; y < piece.y + piece.height; ++y) {
            for (int x = piece.x; x < piece.x + piece.width; ++x) {
                ++covered[size_t(y) * size_t(width) + size_t(x)];
            }
        }
    }
    const engine::Texture2D::Decoded own = engine::Texture2D::decodeFile(fullPath("imgs/game_board_fg.png"));
    ASSERT_EQ(own.width, width);
    int inPieces = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int count = covered[size_t(y) * size_t(width) + size_t(x)];
            ASSERT_LE(count, 1) << "pieces overlap at " << x << "," << y;
            inPieces += count;
            if (own.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] == 0) {
                continue;
            }
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
                    ASSERT_EQ(covered[size_t(ny) * size_t(width) + size_t(nx)], 1)
                        << nx << "," << ny << " lies next to a visible pixel";
                }
            }
        }
    }
    EXPECT_LT(inPieces, width * height / 2) << "the clear middle is left out";
}

// The sheets every screen uses share one texture, known by both their texture names; a sheet given up
// while the other stays keeps that texture, so loading it again draws from the same one. Pictures of
// the game page come from one decoded page, prefetched or not.
TEST_F(AssetPackTest, SheetsAndPicturesOfAPageShareOneTexture) {
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("res/stackora.plist"));
    ASSERT_TRUE(frames->addSpriteFramesWithFile("res/common_btns.plist"));
    engine::Texture2D* shared = frames->getSpriteFrameByName("block_red.png")->getTexture();
    EXPECT_EQ(frames->getSpriteFrameByName("btn_small_nor.png")->getTexture(), shared);
    EXPECT_EQ(textures->getTextureForKey("res/common_btns.png"), shared);
    EXPECT_EQ(textures->addImage("res/common_btns.png"), shared);
    EXPECT_EQ(textures->addImage("particles/brick_chip.png")->getPage(), shared);

    frames->removeSpriteFramesFromFile("res/stackora.plist");
    EXPECT_EQ(textures->getTextureForKey("res/stackora.png"), shared) << "common_btns still draws from it";
    ASSERT_TRUE(frames->addSpriteFramesWithFile("res/stackora.plist"));
    EXPECT_EQ(frames->getSpriteFrameByName("block_red.png")->getTexture(), shared);

    textures->prefetch({"imgs/game_bg.png", "imgs/game_board_bg.png"});
    engine::Texture2D* backdrop = textures->addImage("imgs/game_bg.png");
    engine::Texture2D* board = textures->addImage("imgs/game_board_bg.png");
    ASSERT_TRUE(backdrop && board);
    ASSERT_NE(backdrop->getPage(), nullptr);
    EXPECT_EQ(backdrop->getPage(), board->getPage());
    EXPECT_EQ(backdrop->getPixelsWide(), 750);
    textures->prefetch({"imgs/game_bg.png"});
    textures->removeTextureForKey("imgs/game_bg.png");
    EXPECT_EQ(textures->addImage("imgs/game_bg.png")->getPage(), board->getPage())
        << "a page still held is not decoded again";
}

TEST_F(AssetPackTest, EverySpriteFrameResolvesInItsOwnSheet) {
    std::set<std::string> seen;
    for (const Sheet& sheet : sheets()) {
        SCOPED_TRACE(sheet.plist);
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.plist));
        const std::string texturePath = fullPath(sheet.texture);
        ASSERT_FALSE(texturePath.empty());
        EXPECT_TRUE(storedPremultiplied(*engine::TextureCache::getInstance()->addImage(texturePath)));
        const engine::ValueMap plist = engine::FileUtils::getInstance()->getValueMapFromFile(sheet.plist);
        ASSERT_EQ(plist.count("frames"), 1u);
        EXPECT_EQ(plist.at("frames").asValueMap().size(), sheet.frames.size())
            << "the sheet holds other frames";
        for (const std::string& name : sheet.frames) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(seen.insert(name).second) << "frame named twice";
            engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
            ASSERT_NE(frame, nullptr);
            ASSERT_NE(frame->getTexture(), nullptr);
            EXPECT_EQ(frame->getTexture()->getPath(), texturePath);
            const engine::Rect& rect = frame->getRect();
            const engine::Texture2D& texture = *frame->getTexture();
            EXPECT_GT(rect.size.width, 0);
            EXPECT_GT(rect.size.height, 0);
            EXPECT_GE(rect.origin.x, 0);
            EXPECT_GE(rect.origin.y, 0);
            EXPECT_LE(rect.origin.x + rect.size.width, texture.getPixelsWide());
            EXPECT_LE(rect.origin.y + rect.size.height, texture.getPixelsHigh());
            EXPECT_TRUE(anyVisiblePixel(texture, rect));
        }
    }
}

// WCAG relative luminance of an 8-bit sRGB colour.
double luminance(const uint8_t* rgb) {
    double sum = 0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
        const double c = rgb[i] / 255.0;
        sum += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

// The light label of the confirm panel, with its thin outline, needs a face dark enough to read on.
TEST_F(AssetPackTest, TheConfirmButtonFaceGivesItsLightLabelContrast) {
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common_btns.plist"));
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("btn_mid_nor.png");
    ASSERT_NE(frame, nullptr);
    const engine::Texture2D& texture = *frame->getTexture();
    const engine::Rect& rect = frame->getRect();
    // Where the label's centre sits: (0.5, 0.53) of the button from its lower left.
    const int x = int(rect.origin.x + 0.5f * rect.size.width);
    const int yFromTop = int(rect.origin.y + (1 - 0.53f) * rect.size.height);
    const std::vector<uint8_t> pixels = pixelsOf(texture);
    const uint8_t* face = &pixels[(static_cast<size_t>(yFromTop) * texture.getPixelsWide() + x) * 4];
    ASSERT_EQ(face[3], 255);
    const uint8_t label[3] = {254, 245, 236};
    const double contrast = (luminance(label) + 0.05) / (luminance(face) + 0.05);
    EXPECT_GE(contrast, 2.5) << "face " << int(face[0]) << "," << int(face[1]) << "," << int(face[2]);
}

engine::Size frameSize(const std::string& name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame ? frame->getOriginalSize() : engine::Size();
}

TEST_F(AssetPackTest, PicturesFitTheLayoutThatUsesThem) {
    for (const Sheet& sheet : sheets()) {
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.plist));
    }
    // Blocks fill the 42-unit cell pitch; the spark frames share one size so the animation stays put.
    for (const char* block : {"block_gray.png", "block_blue.png", "block_green.png", "block_orange.png",
                              "block_pink.png", "block_purple.png", "block_red.png", "block_yellow.png"}) {
        SCOPED_TRACE(block);
        EXPECT_EQ(frameSize(block).width, 42);
        EXPECT_EQ(frameSize(block).height, 42);
    }
    for (int i = 1; i < 5; ++i) {
        const std::string spark = "spark_" + std::to_string(i) + ".png";
        EXPECT_EQ(frameSize(spark).width, frameSize("spark_0.png").width) << spark;
        EXPECT_EQ(frameSize(spark).height, frameSize("spark_0.png").height) << spark;
    }
    // Pairs of frames that take turns in one button must match in size.
    const std::vector<std::pair<const char*, const char*>> pairs = {
        {"btn_small_nor.png", "btn_small_flash.png"},     {"btn_square_nor.png", "btn_square_flash.png"},
        {"btn_circle_green.png", "btn_circle_flash.png"}, {"btn_long_nor.png", "btn_long_flash.png"},
        {"btn_mid_nor.png", "btn_mid_flash.png"},         {"btn_play_nor.png", "btn_play_dow.png"},
        {"btn_arrow_nor.png", "btn_arrow_dow.png"},
    };
    for (const auto& [normal, other] : pairs) {
        EXPECT_EQ(frameSize(normal).width, frameSize(other).width) << normal;
        EXPECT_EQ(frameSize(normal).height, frameSize(other).height) << normal;
    }
    // Full-width pictures cover the 750-unit design width.
    for (const char* wide : {"bottom_menu_bg.png", "bg_help_top.png", "bg_help_bottom.png"}) {
        EXPECT_EQ(frameSize(wide).width, 750) << wide;
    }
    // The four control buttons with their three gaps of 0.05 x 750 fit the width.
    EXPECT_LE(4 * frameSize("btn_square_nor.png").width + 3 * 0.05f * 750, 750);
    // Five round buttons with gaps of 8 fit the menu's bottom bar.
    EXPECT_LE(5 * frameSize("btn_circle_green.png").width + 4 * 8, frameSize("bottom_menu_bg.png").width);

    auto* textures = engine::TextureCache::getInstance();
    for (const char* background : {"imgs/menu_bg.png", "imgs/game_bg.png"}) {
        SCOPED_TRACE(background);
        engine::Texture2D* texture = textures->addImage(background);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), 750);
        EXPECT_GE(texture->getPixelsHigh(), 1334);
    }

    // The board's grid: 10 x 23 cells of 42 with the bottom-left cell at (46, 86), y up. The back
    // picture is opaque in every cell, the front one clear there so the blocks show.
    engine::Texture2D* back = textures->addImage("imgs/game_board_bg.png");
    engine::Texture2D* front = textures->addImage("imgs/game_board_fg.png");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(back->getPixelsWide(), front->getPixelsWide());
    EXPECT_EQ(back->getPixelsHigh(), front->getPixelsHigh());
    ASSERT_GE(back->getPixelsWide(), 46 + 10 * 42);
    ASSERT_GE(back->getPixelsHigh(), 86 + 23 * 42);
    // The board stands at the left edge; the strip to its right holds the plates and small buttons.
    EXPECT_GE(750 - back->getPixelsWide(), frameSize("next_block_bg.png").width);
    EXPECT_GE(750 - back->getPixelsWide(), frameSize("level_score.png").width);
    // A soft shade may fall over the cells' edges, never over their middles.
    const std::vector<uint8_t> backPixels = pixelsOf(*back);
    const std::vector<uint8_t> frontPixels = pixelsOf(*front);
    for (int row = 0; row < 23; ++row) {
        for (int column = 0; column < 10; ++column) {
            for (auto [dx, dy] : {std::pair{2, 2}, std::pair{21, 21}, std::pair{40, 40}}) {
                const int x = 46 + 42 * column + dx;
                const int yFromTop = back->getPixelsHigh() - 1 - (86 + 42 * row + dy);
                ASSERT_EQ(alphaAt(*back, backPixels, x, yFromTop), 255) << "cell " << column << "," << row;
                if (dx == 21) {
                    ASSERT_EQ(alphaAt(*front, frontPixels, x, yFromTop), 0)
                        << "cell " << column << "," << row;
                } else {
                    ASSERT_LT(alphaAt(*front, frontPixels, x, yFromTop), 128)
                        << "cell " << column << "," << row;
                }
            }
        }
    }
}

bool looksLikeMp3(const std::string& bytes) {
    if (bytes.size() < 4) {
        return false;
    }
    if (bytes.compare(0, 3, "ID3") == 0) {
        return true;
    }
    const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
    return b0 == 0xFF && (b1 & 0xE0) == 0xE0;
}

bool looksLikeWav(const std::string& bytes) {
    return bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0;
}

TEST_F(AssetPackTest, EverySoundDecodesWithSdlMixerAndNeverClips) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_NE(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << Mix_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    ASSERT_EQ(format, AUDIO_S16SYS);

    for (const Sound& sound : sounds()) {
        SCOPED_TRACE(sound.file);
        const std::string bytes = engine::FileUtils::getInstance()->getStringFromFile(sound.file);
        const bool mp3 = sound.file.substr(sound.file.size() - 4) == ".mp3";
        EXPECT_TRUE(mp3 ? looksLikeMp3(bytes) : looksLikeWav(bytes))
            << "content does not match the extension";

        const std::string path = fullPath(sound.file);
        if (sound.music) {
            Mix_Music* music = Mix_LoadMUS(path.c_str());
            EXPECT_NE(music, nullptr) << Mix_GetError();
            Mix_FreeMusic(music);
        }
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t count = chunk->alen / sizeof(int16_t);
        int peak = 0;
        size_t unlikeChannels = 0;
        for (size_t i = 0; i < count; ++i) {
            peak = std::max(peak, std::abs(int(samples[i])));
            unlikeChannels += channels == 2 && i % 2 == 1 && samples[i] != samples[i - 1];
        }
        // The game mixes in mono, which loses nothing only while every sound is mono.
        EXPECT_EQ(unlikeChannels, 0u) << "a stereo sound";
        const double seconds = double(count) / channels / rate;
        Mix_FreeChunk(chunk);
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, sound.music ? 60.0 : 3.0) << "effects are short";
        if (sound.music) {
            EXPECT_GT(seconds, 8.0) << "a music loop lasts a few bars";
        }
        EXPECT_LT(peak, 32767 * 0.97) << "clips or comes too close to full scale";
        EXPECT_GT(peak, 32767 * 0.25) << "too quiet";
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<std::string> readTexts(const std::string& file, std::set<std::string>* keys) {
    std::vector<std::string> texts;
    for (const auto& [key, value] : engine::FileUtils::getInstance()->getValueMapFromFile(file)) {
        keys->insert(key);
        texts.push_back(value.asString());
    }
    return texts;
}

TEST_F(AssetPackTest, EveryTextKeyHasItsOwnTextInBothLanguages) {
    const std::set<std::string> expected(stringKeys().begin(), stringKeys().end());
    std::vector<engine::ValueMap> languages;
    for (const std::string& file : stringFiles()) {
        SCOPED_TRACE(file);
        languages.push_back(engine::FileUtils::getInstance()->getValueMapFromFile(file));
        std::set<std::string> present;
        for (const auto& [key, value] : languages.back()) {
            present.insert(key);
            EXPECT_EQ(value.getType(), engine::Value::Type::STRING) << key;
            EXPECT_FALSE(value.asString().empty()) << key;
            // "#" turns into a tab when the texts are loaded; no text here wants one.
            EXPECT_EQ(value.asString().find('#'), std::string::npos) << key;
        }
        EXPECT_EQ(present, expected);
    }
    ASSERT_EQ(languages.size(), 2u);
    for (const std::string& key : stringKeys()) {
        if (languages[0].count(key) && languages[1].count(key)) {
            EXPECT_NE(languages[0].at(key).asString(), languages[1].at(key).asString())
                << key << " is not translated";
        }
    }
}

// Keys shown on different screens for one and the same thing: one word for it in each language.
TEST_F(AssetPackTest, OneThingHasOneWordOnEveryScreen) {
    const struct {
        const char* thing;
        std::vector<std::string> keys;
    } things[] = {
        {"the best score (menu, game-over panel)", {"str_best_record", "best_record"}},
    };
    for (const std::string& file : stringFiles()) {
        const engine::ValueMap texts = engine::FileUtils::getInstance()->getValueMapFromFile(file);
        for (const auto& thing : things) {
            for (const std::string& key : thing.keys) {
                ASSERT_EQ(texts.count(key), 1u) << file << ": " << key;
                EXPECT_EQ(texts.at(key).asString(), texts.at(thing.keys.front()).asString())
                    << file << ": " << thing.thing;
            }
        }
    }
}

std::vector<Uint32> codePoints(const std::string& utf8) {
    std::vector<Uint32> points;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : 4;
        Uint32 point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < utf8.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

// The pack's font, and the one cut down to the game's characters for the browser.
TEST_F(AssetPackTest, TheFontsDrawEveryCharacterOfEveryText) {
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist("fonts/roundhand.LICENSE.txt"));
    std::vector<std::string> texts = fixedTexts();
    for (const std::string& file : stringFiles()) {
        std::set<std::string> keys;
        for (const std::string& text : readTexts(file, &keys)) {
            texts.push_back(text);
        }
    }
    ASSERT_GT(texts.size(), fixedTexts().size());
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    for (const std::string& path : {fullPath(kFont), std::string(BRICKVALE_FONT_SUBSET)}) {
        SCOPED_TRACE(path);
        TTF_Font* font = TTF_OpenFont(path.c_str(), 32);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        for (const std::string& text : texts) {
            for (Uint32 point : codePoints(text)) {
                if (point == '\\' || point == '\n' || point == ' ') {
                    continue;  // line breaks and spaces need no glyph
                }
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, point))
                    << "U+" << std::hex << point << " in \"" << text << "\"";
            }
        }
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

TEST_F(AssetPackTest, ParticleEmittersLoadTheirPictureAndEndByThemselves) {
    for (const std::string& file : particleFiles()) {
        SCOPED_TRACE(file);
        std::string problem;
        const engine::ParticleConfig config = engine::ParticleConfig::fromValueMap(
            engine::FileUtils::getInstance()->getValueMapFromFile(file), &problem);
        EXPECT_EQ(problem, "");
        ASSERT_FALSE(config.texture.empty());
        const std::string folder = file.substr(0, file.rfind('/') + 1);
        EXPECT_NE(engine::TextureCache::getInstance()->addImage(folder + config.texture), nullptr);

        engine::RefPtr<engine::Node> parent(engine::Node::create());
        engine::RefPtr<engine::ParticleSystemQuad> emitter(engine::ParticleSystemQuad::create(file));
        ASSERT_NE(emitter.get(), nullptr);
        emitter->setAutoRemoveOnFinish(true);
        parent->addChild(emitter.get());
        size_t most = 0;
        float elapsed = 0;
        while (emitter->getParent() && elapsed < 10) {
            emitter->update(1.0f / 60);
            most = std::max(most, emitter->getParticleCount());
            elapsed += 1.0f / 60;
        }
        EXPECT_GT(most, 0u) << "emitted nothing";
        EXPECT_EQ(emitter->getParent(), nullptr) << "still running after 10 s";
        EXPECT_LT(elapsed, 4.0f) << "an effect of the game lasts a few seconds at most";
    }
}

TEST_F(AssetPackTest, TheShaderSourceIsThere) {
    const std::string source = engine::FileUtils::getInstance()->getStringFromFile(kShader);
    EXPECT_NE(source.find("gl_FragColor"), std::string::npos);
    EXPECT_NE(source.find("u_mainColor"), std::string::npos);
}

}  // namespace
