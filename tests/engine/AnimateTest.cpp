/*
 * Checks how an Animate action changes a sprite's displayed frame over time, when it gives the
 * earlier frame back, and how it chains with removal. The fixture cuts five pictures and a
 * separate original from one texture and puts a sprite showing the original in the scene. Each
 * test builds an animation from those pictures, steps frames, and reads the result back through
 * shownIndex.
 */
#include <vector>

#include "SceneFixture.h"
#include "engine/actions/Animate.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/animation/Animation.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"

using namespace engine;

namespace {

class AnimateTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        texture = Texture2D::createWithPixels(std::vector<uint8_t>(64 * 4 * 4, 255), 64, 4);
        for (int i = 0; i < 5; ++i) {
            // The pictures start at x = 0, 8, 16, 24 and 32, so the original at 56 overlaps none
            // of them.
            pictures.push_back(SpriteFrame::create(texture.get(), Rect(float(i) * 8, 0, 8, 4)));
        }
        original = SpriteFrame::create(texture.get(), Rect(56, 0, 8, 4));
        sprite = Sprite::createWithSpriteFrame(original.get());
        scene->addChild(sprite);
    }

    void TearDown() override {
        texture.reset();
        pictures.clear();
        original.reset();
        SceneFixture::TearDown();
    }

    Animation* animation(unsigned loops) {
        std::vector<SpriteFrame*> raw;
        for (auto& f : pictures) {
            raw.push_back(f.get());
        }
        return Animation::create(raw, 0.1f, loops);
    }
    // Compares frame pointers: the result is the picture's index, -2 for the original, or -1 for a
    // frame that is neither.
    int shownIndex() const {
        for (size_t i = 0; i < pictures.size(); ++i) {
            if (sprite->getDisplayFrame() == pictures[i].get()) {
                return int(i);
            }
        }
        return sprite->getDisplayFrame() == original.get() ? -2 : -1;
    }

    RefPtr<Texture2D> texture;
    std::vector<RefPtr<SpriteFrame>> pictures;
    RefPtr<SpriteFrame> original;
    Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, EachFrameShowsForTheDelayAndTheLastStaysAtTheEnd) {
    sprite->runAction(Animate::create(animation(2)));
    // Frame i of loop l shows from (5l + i) x 0.1 s; six 1/60-s frames per picture.
    const std::vector<std::pair<int, int>> probes = {{1, 0},  {5, 0},  {6, 1}, {12, 2},
                                                     {29, 4}, {30, 0}, {59, 4}};
    int done = 0;
    for (const auto& [frame, index] : probes) {
        frames(frame - done);
        done = frame;
        EXPECT_EQ(shownIndex(), index) << "frame " << frame;
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    // The 60th frame reaches 2 x 5 x 0.1 = 1 s, which ends the action and leaves picture 4
    // showing.
    frames(1);
    EXPECT_EQ(shownIndex(), 4);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, TheOriginalFrameComesBackWhenAskedFor) {
    Animation* restoring = animation(1);
    restoring->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(restoring));
    // Ten frames are about 0.167 s, inside picture 1; twenty more reach 0.5 s, the end of the
    // single loop.
    frames(10);
    EXPECT_EQ(shownIndex(), 1);
    frames(20);
    EXPECT_EQ(shownIndex(), -2);
}

TEST_F(AnimateTest, AnimationThenRemovalTakesTheSpriteAwayAfterTheLastFrame) {
    sprite->runAction(Sequence::create(Animate::create(animation(1)), RemoveSelf::create()));
    frames(29);
    EXPECT_EQ(sprite->getParent(), scene);
    // Frame 30 both ends the animation and runs the removal, so sprite is not read after this.
    frames(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

}  // namespace
