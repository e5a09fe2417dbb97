/*
 * Plays one long session by touch, from launch through help, pause, home, the continue question,
 * overflow and the game-over panel, then compares the engine's count of live Ref objects with the
 * count taken before launch. The world is a local object in an inner block, so its destructor ends
 * the director and releases the singletons before the second count. A fixture would still be alive
 * at that point and its objects would be counted.
 */
#include "GameWorld.h"
#include "engine/base/Ref.h"

namespace {

// The world as a plain object, so a test can outlive it.
class World : public GameWorld {
public:
    // The base class leaves TestBody pure virtual, so an empty one is needed to build a World by
    // hand.
    void TestBody() override {}
    using GameWorld::board;
    using GameWorld::dropUntilOverflow;
    using GameWorld::harness;
    using GameWorld::itemsIn;
    using GameWorld::launch;
    using GameWorld::openPanel;
    using GameWorld::pauseButtonPlace;
    using GameWorld::swipeDown;
    using GameWorld::tapAt;
    using GameWorld::tapNode;
    using GameWorld::tapPlay;
};

TEST(OwnershipFlowTest, AWholeGameFromLaunchToGameOverAndHomeLeavesNothingBehind) {
    const size_t before = engine::Ref::getLiveCount();
    {
        World world;
        world.launch();
        world.tapPlay();
        world.harness.advance(0.15f);
        ASSERT_NE(world.openPanel<HelpPanel>(), nullptr);
        world.harness.advance(0.3f);
        world.tapNode(world.itemsIn(world.openPanel<HelpPanel>())[0]);
        world.harness.advance(0.3f);
        world.swipeDown();
        world.tapAt(world.pauseButtonPlace());
        ASSERT_NE(world.openPanel<PausePanel>(), nullptr);
        world.harness.advance(0.3f);
        world.tapNode(world.itemsIn(world.openPanel<PausePanel>())[2]);
        world.tapPlay();
        ASSERT_NE(world.openPanel<ConfirmPanel>(), nullptr);
        world.harness.advance(0.3f);
        world.tapNode(world.itemsIn(world.openPanel<ConfirmPanel>())[0]);
        world.harness.advance(0.15f);
        ASSERT_TRUE(world.dropUntilOverflow());
        world.harness.advance(3.0f);
        ASSERT_NE(world.openPanel<GameOverPanel>(), nullptr);
        world.harness.advance(0.3f);
        world.tapNode(world.itemsIn(world.openPanel<GameOverPanel>())[1]);
        world.harness.advance(0.5f);
    }
    EXPECT_EQ(engine::Ref::getLiveCount(), before);
}

}  // namespace
