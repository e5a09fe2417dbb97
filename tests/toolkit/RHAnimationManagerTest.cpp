/*
 * Checks how the animation manager builds animations from numbered sprite frames and when it
 * shares them through the engine's animation cache. The fixture registers a few tiny frames under
 * names of the form base_number.png, and the tests compare pointers to tell a cached animation or
 * frame from a new one. Manager and caches are process-wide, so each test has to leave them empty
 * for the next.
 */
#include "toolkit/RHAnimationManager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationCache.h"
#include "engine/base/Ref.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "support/GameSingletons.h"

namespace {

class RHAnimationManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // 4 * 8 * 8 is 256 bytes, four for each pixel of an 8 by 8 picture.
        texture = engine::Texture2D::createWithPixels(std::vector<uint8_t>(4 * 8 * 8, 255), 8, 8);
        for (const char* name : {"spark_0.png", "spark_1.png", "spark_2.png", "spark_3.png", "spark_4.png",
                                 "row_clear_0.png", "row_clear_1.png"}) {
            // All frames show the same texture and rectangle, so only their identity tells them
            // apart, which is why the tests compare pointers and not contents.
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                engine::SpriteFrame::create(texture.get(), engine::Rect(0, 0, 8, 8)), name);
        }
    }
    void TearDown() override {
        // The game's singletons go first, then the engine caches, then the fixture's own share of
        // the texture. Draining the pool comes last, to let go of objects that were autoreleased
        // during the test.
        releaseGameSingletons();
        engine::AnimationCache::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        texture.reset();
        engine::AutoreleasePool::getInstance().drain();
    }
    engine::SpriteFrame* frame(const std::string& name) {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }

    engine::RefPtr<engine::Texture2D> texture;
};

TEST_F(RHAnimationManagerTest, BuildsFromNumberedFramesOnceAndCachesUnderTheBaseName) {
    RHAnimationManager* manager = RHAnimationManager::getInstance();
    engine::Animation* spark = manager->getAnimationByName("spark", 5, 0.1f);
    ASSERT_NE(spark, nullptr);
    ASSERT_EQ(spark->getFrames().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // Numbering starts at 0, so five frames are spark_0.png to spark_4.png, in that order.
        EXPECT_EQ(spark->getFrames()[i].get(), frame("spark_" + std::to_string(i) + ".png")) << i;
    }
    EXPECT_FLOAT_EQ(spark->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(spark->getLoops(), 1u);
    EXPECT_FALSE(spark->getRestoreOriginalFrame());
    EXPECT_EQ(engine::AnimationCache::getInstance()->getAnimation("spark"), spark);

    // Cached: another count or delay under the same name changes nothing, and the frames are not read again.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    // With the sprite frames gone a rebuild could not find its pictures, so the same pointer with
    // five frames still in it shows that the name alone decided.
    EXPECT_EQ(manager->getAnimationByName("spark", 2, 0.5f), spark);
    EXPECT_EQ(spark->getFrames().size(), 5u);
}

TEST_F(RHAnimationManagerTest, ZeroFramesIsCachedLikeAnyOther) {
    // No frame called nothing_0.png is registered, and with a count of 0 none is needed: the
    // result is an empty animation, not null.
    engine::Animation* empty = RHAnimationManager::getInstance()->getAnimationByName("nothing", 0, 0.2f);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getFrames().empty());
    EXPECT_EQ(engine::AnimationCache::getInstance()->getAnimation("nothing"), empty);
}

TEST_F(RHAnimationManagerTest, FirstFrameNameLosesOnlyThePartFromTheLastUnderscore) {
    RHAnimationManager* manager = RHAnimationManager::getInstance();
    engine::Animation* fromFirst = manager->getAnimationByFirstFrameName("spark_0.png", 5, 0.1f);
    // spark_9.png is not registered. The call still succeeds because the name is cut to spark,
    // which the line before has cached, and the count of 3 and the new delay are ignored.
    EXPECT_EQ(manager->getAnimationByFirstFrameName("spark_9.png", 3, 0.3f), fromFirst);
    EXPECT_EQ(engine::AnimationCache::getInstance()->getAnimation("spark"), fromFirst);

    // The base has an underscore of its own: cutting row_clear_0.png at the first one would give
    // row, at the last it gives row_clear.
    engine::Animation* rowClear = manager->getAnimationByFirstFrameName("row_clear_0.png", 2, 0.05f);
    EXPECT_EQ(engine::AnimationCache::getInstance()->getAnimation("row_clear"), rowClear);
    ASSERT_EQ(rowClear->getFrames().size(), 2u);
    EXPECT_EQ(rowClear->getFrames()[1].get(), frame("row_clear_1.png"));
}

TEST_F(RHAnimationManagerTest, FromPicturesIsNotCached) {
    // The count of 0 keeps the test free of picture files; delay and restore flag are set all the
    // same.
    engine::Animation* animation =
        RHAnimationManager::getInstance()->getAnimationByNameFromPic("spark", 0, 0.25f);
    ASSERT_NE(animation, nullptr);
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.25f);
    EXPECT_FALSE(animation->getRestoreOriginalFrame());
    // The name is the one another test caches, so this also relies on TearDown having destroyed
    // the cache.
    EXPECT_EQ(engine::AnimationCache::getInstance()->getAnimation("spark"), nullptr);
}

}  // namespace
