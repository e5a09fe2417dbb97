/*
 * Checks when timers fire, counted in frames of a simulated clock. The fixture adds a node to the
 * running scene, and timers are scheduled on that node. firingFrames() numbers each frame before
 * running it, and the recorder() callback notes the current number at each firing. At 1/60 s a
 * frame, an interval of 0.05 s is 3 frames and one of 0.1 s is 6.
 */
#include <vector>

#include "SceneFixture.h"
#include "engine/app/Scheduler.h"

using namespace engine;

namespace {

class SchedulerTest : public SceneFixture {
protected:
    void SetUp() override {
        // The base must run first, since it makes the scene the node is added to.
        SceneFixture::SetUp();
        node = Node::create();
        scene->addChild(node);
    }

    // Runs `count` frames of `dt` and returns the frame numbers (from 1) of every firing.
    std::vector<int> firingFrames(int count, float dt = 1.0f / 60) {
        for (int i = 1; i <= count; ++i) {
            frame = i;
            harness->frame(dt);
        }
        // The list is not cleared here, so it grows over several calls; a test that wants a fresh
        // one clears `fired` itself.
        return fired;
    }

    std::function<void(float)> recorder() {
        return [this](float) { fired.push_back(frame); };
    }

    Node* node = nullptr;
    // Must be set before the frame runs; a test that drives the harness itself sets it by hand.
    int frame = 0;
    std::vector<int> fired;
};

// Frames first, first + step, ... up to the 43 frames the table runs.
std::vector<int> every(int first, int step) {
    std::vector<int> frames;
    for (int f = first; f <= 43; f += step) {
        frames.push_back(f);
    }
    return frames;
}

TEST_F(SchedulerTest, IntervalRepeatAndDelayDecideTheFiringFrames) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> frames;
    };
    // `repeat` counts the firings after the first, so 2 gives three. A delay takes the place of
    // the first interval: 0.5 s puts the first firing at frame 30, and 0.1 s steps then give 36
    // and 42.
    const std::vector<Case> cases = {
        {0.05f, REPEAT_FOREVER, 0, every(3, 3)},    {0.05f, 2, 0, {3, 6, 9}},
        {0.1f, REPEAT_FOREVER, 0.5f, {30, 36, 42}}, {0.1f, 1, 0.05f, {3, 9}},
        {0, REPEAT_FOREVER, 0, every(1, 1)},        {0, 0, 0.25f, {15}},
    };
    for (const Case& c : cases) {
        fired.clear();
        node->schedule(recorder(), "timer", c.interval, c.repeat, c.delay);
        EXPECT_EQ(firingFrames(43), c.frames) << "interval " << c.interval << " delay " << c.delay;
        node->unschedule("timer");
    }
}

TEST_F(SchedulerTest, ALongFrameFiresOnceForEveryWholeIntervalPassed) {
    std::vector<float> steps;
    node->schedule([&](float dt) { steps.push_back(dt); }, 0.05f, "tick");
    // 0.5 s holds ten intervals, each reported as 0.05 and not as the frame time. The next 0.075 s
    // fires once and leaves 0.025, which with 0.03 more completes another interval.
    harness->frame(0.5f);
    EXPECT_EQ(steps.size(), 10u);
    EXPECT_FLOAT_EQ(steps.front(), 0.05f);
    harness->frame(0.075f);
    EXPECT_EQ(steps.size(), 11u);
    harness->frame(0.03f);
    EXPECT_EQ(steps.size(), 12u);
}

TEST_F(SchedulerTest, ScheduleOnceFiresOnceAndTimersCanBeReplacedOrStopped) {
    int once = 0;
    node->scheduleOnce([&](float) { ++once; }, 0.1f, "once");
    frames(30);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(node->isScheduled("once"));

    int first = 0;
    int second = 0;
    node->schedule([&](float) { ++first; }, 0.05f, "same");
    // The same key replaces the timer, so the first callback never runs.
    node->schedule([&](float) { ++second; }, 0.05f, "same");
    frames(3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    node->schedule(
        [&](float) {
            ++first;
            node->unschedule("self");
        },
        0.05f, "self");
    // Time enough for four firings, but the timer removes itself during its first.
    frames(12);
    EXPECT_EQ(first, 1);
}

TEST_F(SchedulerTest, ATimerMadeByATimerStartsCountingNextFrame) {
    node->scheduleOnce(
        [&](float) { node->scheduleOnce([this](float) { fired.push_back(frame); }, 0.05f, "inner"); }, 0.05f,
        "outer");
    // The outer timer fires in frame 3 and the inner one counts frames 4, 5 and 6. Had frame 3
    // counted too, it would fire in frame 5.
    EXPECT_EQ(firingFrames(12), (std::vector<int>{6}));
}

TEST_F(SchedulerTest, TimersStandStillWhileTheNodeIsOffTheScene) {
    // Holds the node while it has no parent, as the scene's reference goes with the removal.
    RefPtr<Node> kept = node;
    node->schedule(recorder(), 0.1f, "t");
    firingFrames(3);
    // False keeps the timers, merely halted; the plain removeFromParent() at the end drops them.
    node->removeFromParentAndCleanup(false);
    firingFrames(60);
    EXPECT_TRUE(fired.empty());
    scene->addChild(node);
    // 3 frames were counted before leaving; 3 more complete the interval.
    for (int i = 1; i <= 3; ++i) {
        frame = 100 + i;
        harness->frame();
    }
    EXPECT_EQ(fired, (std::vector<int>{103}));
    node->removeFromParent();
    EXPECT_FALSE(node->isScheduled("t"));
}

class Ticking : public Node {
public:
    static Ticking* create() {
        auto* node = new Ticking;
        node->autorelease();
        return node;
    }
    void update(float dt) override { total += dt; }
    float total = 0;
};

TEST_F(SchedulerTest, UpdateRunsEveryFrameWithTheFrameTime) {
    Ticking* ticking = Ticking::create();
    scene->addChild(ticking);
    ticking->scheduleUpdate();
    harness->frame(0.1f);
    harness->frame(0.25f);
    EXPECT_FLOAT_EQ(ticking->total, 0.35f);
    ticking->unscheduleUpdate();
    harness->frame(0.1f);
    EXPECT_FLOAT_EQ(ticking->total, 0.35f);
}

}  // namespace
