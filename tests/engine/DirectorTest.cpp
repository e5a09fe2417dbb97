/*
 * Covers the Director's design resolution, scene changes, end-of-frame release of objects,
 * stopping the loop, and the real-time clock. Most tests drive frames through the harness and then
 * look at what the frame did, while the clock test calls tick directly with its own times. Probe
 * scenes write their enter, exit and destruction to a shared log, which turns the order of a scene
 * change into a list that can be compared.
 */
#include <cmath>
#include <vector>

#include "SceneFixture.h"
#include "engine/actions/MoveBy.h"
#include "engine/app/Scheduler.h"

using namespace engine;

namespace {

TEST(DesignSizeTest, TheWidthIsAlways750AndTheHeightFollowsTheScreen) {
    struct Case {
        int width;
        int height;
    };
    for (const Case c :
         std::vector<Case>{{750, 1334}, {1080, 1920}, {1125, 2436}, {450, 800}, {1536, 2048}}) {
        engine::testing::HarnessOptions options;
        options.screenWidth = c.width;
        options.screenHeight = c.height;
        // Each case builds its own harness with its own screen size, and the Director is fetched
        // only afterwards.
        engine::testing::Harness harness(options);
        Director* director = Director::getInstance();
        director->setDesignResolutionSize(750, 1334, ResolutionPolicy::FIXED_WIDTH);
        // The height scales with the width: 1536 x 2048 gives 750 x 2048 / 1536 = 1000, whatever
        // the 1334 passed above.
        const float expected = 750.0f * float(c.height) / float(c.width);
        EXPECT_FLOAT_EQ(director->getVisibleSize().width, 750);
        EXPECT_FLOAT_EQ(director->getVisibleSize().height, expected) << c.width << "x" << c.height;
        EXPECT_EQ(director->getWinSize(), director->getVisibleSize());
        EXPECT_EQ(director->getVisibleOrigin(), Vec2(0, 0));
        // The top-left pixel is the design point (0, H); the bottom-right one is (750, 0).
        EXPECT_EQ(director->convertFrameToDesign(Vec2(0, 0)), Vec2(0, expected));
        // Frame coordinates grow downwards and design coordinates upwards, so the largest frame y
        // maps to design y = 0.
        const Vec2 corner = director->convertFrameToDesign(Vec2(float(c.width), float(c.height)));
        EXPECT_FLOAT_EQ(corner.x, 750);
        EXPECT_NEAR(corner.y, 0, 1e-3);
    }
}

class Probe : public Scene {
public:
    // The new scene is handed to the autorelease pool, so it lives past the frame's end only if
    // something else, such as the Director, holds it.
    static Probe* create(std::vector<std::string>& log, const char* name) {
        auto* scene = new Probe(log, name);
        scene->init();
        scene->autorelease();
        return scene;
    }
    void onEnter() override {
        Scene::onEnter();
        _log.push_back(std::string("enter ") + _name);
    }
    void onExit() override {
        _log.push_back(std::string("exit ") + _name);
        Scene::onExit();
    }
    // Destruction writes to the log too, so the log must outlive every probe.
    ~Probe() override { _log.push_back(std::string("freed ") + _name); }

private:
    Probe(std::vector<std::string>& log, const char* name) : _log(log), _name(name) {}
    // Held by reference, and the name below by pointer: neither is copied, so the caller's log and
    // text must stay valid for the probe's whole life.
    std::vector<std::string>& _log;
    const char* _name;
};

class DirectorTest : public SceneFixture {
protected:
    // Outlives the harness, whose tear-down ends the running scene.
    std::vector<std::string> log;
};

TEST_F(DirectorTest, ReplacingTheSceneSwapsAtOnceAndFreesTheOldOneAtFrameEnd) {
    Director* director = Director::getInstance();
    Probe* first = Probe::create(log, "first");
    director->replaceScene(first);
    Node* mover = Node::create();
    first->addChild(mover);
    mover->runAction(MoveBy::create(1, Vec2(10, 0)));
    harness->frame();

    director->replaceScene(Probe::create(log, "second"));
    // There is no "freed first" yet: the old scene has left but still exists, which is why mover
    // can be read below.
    EXPECT_EQ(log, (std::vector<std::string>{"enter first", "exit first", "enter second"}));
    EXPECT_NE(director->getRunningScene(), first);
    EXPECT_EQ(mover->getNumberOfRunningActions(), 0u);
    harness->frame();
    // The end of this frame destroys the old scene.
    EXPECT_EQ(log.back(), "freed first");
}

TEST_F(DirectorTest, TheAutoreleasePoolFreesUnownedObjectsAtFrameEndAndKeepsShared) {
    const size_t before = Ref::getLiveCount();
    Node::create();
    RefPtr<Node> shared = Node::create();
    scene->addChild(Node::create());
    // Three nodes are alive: one without an owner, one held by shared, one held by the scene.
    EXPECT_EQ(Ref::getLiveCount(), before + 3);
    harness->frame();
    EXPECT_EQ(Ref::getLiveCount(), before + 2);
    // A count of 1 shows that the pool has given up its own reference and only the real owner's
    // remains.
    EXPECT_EQ(shared->getReferenceCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0]->getReferenceCount(), 1u);
}

TEST_F(DirectorTest, AStoppedLoopRunsNothingUntilStarted) {
    Director* director = Director::getInstance();
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "tick");
    Node* mover = Node::create();
    scene->addChild(mover);
    mover->runAction(MoveBy::create(1, Vec2(60, 0)));
    const unsigned framesBefore = director->getTotalFrames();
    director->stopAnimation();
    EXPECT_FALSE(director->isAnimating());
    // Time passes here while the loop is stopped, and none of it is made up for after the restart.
    harness->advance(1);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(mover->getPosition(), Vec2(0, 0));
    EXPECT_EQ(director->getTotalFrames(), framesBefore);
    director->startAnimation();
    harness->frame();
    EXPECT_EQ(ticks, 1);
    // One frame of 1/60 s over a 60-unit, one-second move gives x = 1; a catch-up would have
    // carried it further.
    EXPECT_NEAR(mover->getPosition().x, 1, 1e-3);
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 1);
}

TEST_F(DirectorTest, TheRealTimeClockClampsALongStall) {
    Director* director = Director::getInstance();
    std::vector<float> steps;
    scene->schedule([&](float dt) { steps.push_back(dt); }, "tick");
    director->tick(100.0);
    // The first tick only sets the reference time and steps by 0; this one comes about 0.517 s
    // later and is cut to the maximum step.
    director->tick(100.5 + 1.0 / 60);
    director->tick(200.0);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_FLOAT_EQ(steps[0], 0);
    EXPECT_FLOAT_EQ(steps[1], float(Director::kMaxFrameStep));
    EXPECT_FLOAT_EQ(steps[2], float(Director::kMaxFrameStep));
}

}  // namespace
