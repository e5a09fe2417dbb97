/*
 * Builds animations from sprite frames and checks which frames they hold, how long they last and
 * who keeps them alive. Objects come from create functions with a share owned by the autorelease
 * pool; a RefPtr, an animation or the AnimationCache takes a further share, and draining the pool
 * shows whether that share is enough. The caches and FileUtils are singletons, which the fixture
 * destroys after each test.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FilesTestSupport.h"
#include "engine/animation/AnimationCache.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

using engine::Animation;
using engine::AnimationCache;
using engine::AutoreleasePool;
using engine::FileUtils;
using engine::Rect;
using engine::RefPtr;
using engine::SpriteFrame;
using engine::Texture2D;

namespace {

// Four 2x2 frames cut from one 8x2 texture, told apart by their x: 0, 2, 4 and 6.
class TextureAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        texture = Texture2D::createWithPixels(std::vector<uint8_t>(8 * 2 * 4, 255), 8, 2);
        for (int i = 0; i < 4; ++i) {
            frames.emplace_back(SpriteFrame::create(texture.get(), Rect(float(i * 2), 0, 2, 2)));
        }
        // Drops the pool's shares, so that the objects live on the fixture's own from here and a
        // test's later drain concerns only what the test created.
        AutoreleasePool::getInstance().drain();
    }
    void TearDown() override {
        // The fixture's shares go first, then those of the caches. The drain after them frees what
        // only the pool still held.
        frames.clear();
        texture.reset();
        AnimationCache::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        AutoreleasePool::getInstance().drain();
        FileUtils::destroyInstance();
    }
    // The pointers are borrowed: they stay valid only while the frames vector, or something else,
    // holds a share.
    std::vector<SpriteFrame*> rawFrames() const {
        std::vector<SpriteFrame*> raw;
        for (const auto& frame : frames) {
            raw.push_back(frame.get());
        }
        return raw;
    }

    bvtest::ScratchDir dir;
    bvtest::LogCapture log;
    RefPtr<Texture2D> texture;
    std::vector<RefPtr<SpriteFrame>> frames;
};

TEST_F(TextureAnimationTest, AnimationHoldsItsFramesInOrderAndSkipsMissingOnes) {
    std::vector<SpriteFrame*> withGap = rawFrames();
    // Makes five entries: frames 0 and 1, the gap, then frames 2 and 3. Four must remain, in the
    // same order.
    withGap.insert(withGap.begin() + 2, nullptr);
    RefPtr<Animation> animation = Animation::create(withGap, 0.1f, 3);
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->getFrames().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(animation->getFrames()[i].get(), frames[i].get());
    }
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(animation->getLoops(), 3u);
    EXPECT_FALSE(animation->getRestoreOriginalFrame());
    // Four frames of 0.1 each. A counted gap would give 0.5, and the three loops are not included,
    // which would give 1.2.
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);

    // The animation's shares keep the frames alive after everyone else let go.
    frames.clear();
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(animation->getFrames()[3]->getRect(), Rect(6, 0, 2, 2));
}

TEST_F(TextureAnimationTest, EmptyAnimationTakesFramesFromImageFiles) {
    // Width and height differ, so swapping them would show in the frame's rectangle below.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 7, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(IMG_SavePNG(surface, (dir.path() + "spark_0.png").c_str()), 0);
    SDL_FreeSurface(surface);

    RefPtr<Animation> animation = Animation::createEmpty();
    EXPECT_TRUE(animation->getFrames().empty());
    EXPECT_TRUE(animation->addSpriteFrameWithFile("spark_0.png"));
    // No such file was written. The call reports failure, logs one message and adds no frame, so
    // the size stays 1.
    EXPECT_FALSE(animation->addSpriteFrameWithFile("spark_1.png"));
    EXPECT_EQ(log.take().size(), 1u);
    ASSERT_EQ(animation->getFrames().size(), 1u);
    EXPECT_EQ(animation->getFrames()[0]->getRect(), Rect(0, 0, 3, 7));
    animation->addSpriteFrame(frames[0].get());
    EXPECT_EQ(animation->getFrames().size(), 2u);
}

TEST_F(TextureAnimationTest, CacheKeepsAnimationsByNameUntilRemoved) {
    AnimationCache* cache = AnimationCache::getInstance();
    Animation* spark = Animation::create(rawFrames(), 0.1f);
    Animation* empty = Animation::create({}, 0.2f);
    cache->addAnimation(spark, "spark");
    cache->addAnimation(empty, "none");
    // Counted while the pool still holds both animations. If the cache held no shares, the drain
    // would free them and lower the count.
    const size_t liveBefore = engine::Ref::getLiveCount();
    AutoreleasePool::getInstance().drain();  // the cache's shares keep both alive
    EXPECT_EQ(engine::Ref::getLiveCount(), liveBefore);

    EXPECT_EQ(cache->getAnimation("spark"), spark);
    EXPECT_EQ(cache->getAnimation("none"), empty);
    EXPECT_TRUE(cache->getAnimation("none")->getFrames().empty());
    // An unknown name gives null, which a caller can tell from the stored animation without
    // frames.
    EXPECT_EQ(cache->getAnimation("absent"), nullptr);

    Animation* replacement = Animation::create(rawFrames(), 0.5f);
    // Adding under a used name replaces the entry. After the drain spark had only the cache's
    // share, so its pointer must not be used from here on.
    cache->addAnimation(replacement, "spark");
    EXPECT_EQ(cache->getAnimation("spark"), replacement);

    RefPtr<Animation> held = replacement;
    cache->removeAnimation("spark");
    EXPECT_EQ(cache->getAnimation("spark"), nullptr);
    AutoreleasePool::getInstance().drain();
    // Pool, cache and held each had a share. Removal takes one and the drain another, which leaves
    // 1.
    EXPECT_EQ(held->getReferenceCount(), 1u);
    EXPECT_TRUE(log.take().empty());
}

}  // namespace
