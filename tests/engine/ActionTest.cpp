/*
 * Checks when actions on scene nodes take effect, finish and stop. The tests start actions on a
 * node, advance time in steps of a sixtieth of a second or in one long frame, then compare the
 * node's state, its count of running actions or what callbacks recorded. Expected values follow
 * from the start state the fixture gives the node, unless a test sets its own. The node has to be
 * in the scene first, because actions do not advance outside it.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/actions/Blink.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"

using namespace engine;

namespace {

class ActionTest : public SceneFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the scene used below is not created here.
        SceneFixture::SetUp();
        node = Node::create();
        node->setPosition(10, 20);
        node->setScale(0.1f);
        scene->addChild(node);
    }
    // Borrowed pointer: the scene graph keeps the node alive, so a test that removes the node must
    // not touch it afterwards.
    Node* node = nullptr;
};

struct TimingCase {
    const char* name;
    float duration;
    // A factory rather than a finished action, so each action is created only when its own case
    // runs.
    std::function<FiniteTimeAction*()> make;
    std::function<bool(const Node&)> atEnd;
};

// Each action has not reached its end one frame before its duration and has at the frame where the
// duration has passed.
TEST_F(ActionTest, FiniteActionsEndInTheFrameTheirDurationIsReached) {
    // The end checks compare exactly, so the last step has to land on the target itself. The
    // relative move ends at (10 + 100, 20 - 50) = (110, -30). A sequence lasts the sum of its
    // parts, 0.15 + 0.1 + 0.1 = 0.35, while a spawn lasts as long as its longest part, 0.4.
    const std::vector<TimingCase> cases = {
        {"scale to", 0.15f, [] { return ScaleTo::create(0.15f, 1.0f); },
         [](const Node& n) { return n.getScaleX() == 1.0f && n.getScaleY() == 1.0f; }},
        {"scale to x y", 0.2f, [] { return ScaleTo::create(0.2f, 2.0f, 0.5f); },
         [](const Node& n) { return n.getScaleX() == 2.0f && n.getScaleY() == 0.5f; }},
        {"move by", 0.5f, [] { return MoveBy::create(0.5f, Vec2(100, -50)); },
         [](const Node& n) { return n.getPosition() == Vec2(110, -30); }},
        {"move to", 0.25f, [] { return MoveTo::create(0.25f, Vec2(300, 400)); },
         [](const Node& n) { return n.getPosition() == Vec2(300, 400); }},
        {"fade out", 0.2f, [] { return FadeOut::create(0.2f); },
         [](const Node& n) { return n.getOpacity() == 0; }},
        {"fade to", 0.3f, [] { return FadeTo::create(0.3f, 128); },
         [](const Node& n) { return n.getOpacity() == 128; }},
        {"sequence", 0.35f,
         [] {
             return Sequence::create(ScaleTo::create(0.15f, 1.0f), DelayTime::create(0.1f),
                                     FadeOut::create(0.1f));
         },
         [](const Node& n) { return n.getScale() == 1.0f && n.getOpacity() == 0; }},
        {"spawn", 0.4f,
         [] { return Spawn::create(MoveTo::create(0.2f, Vec2(1, 2)), ScaleTo::create(0.4f, 3.0f)); },
         [](const Node& n) { return n.getPosition() == Vec2(1, 2) && n.getScale() == 3.0f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one node, so its state is reset each time. Otherwise "fade to" would
        // start from the opacity of 0 that "fade out" left.
        node->setPosition(10, 20);
        node->setScale(0.1f);
        node->setOpacity(255);
        node->runAction(c.make());
        // Rounding keeps a product just below a whole number from losing a frame. For 0.15 s this
        // gives 9: eight frames must not finish the action and the ninth must.
        const int framesToEnd = int(std::lround(c.duration * 60));
        frames(framesToEnd - 1);
        EXPECT_FALSE(c.atEnd(*node));
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        harness->frame();
        EXPECT_TRUE(c.atEnd(*node));
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, IntervalActionsMoveLinearly) {
    node->runAction(MoveBy::create(0.5f, Vec2(100, -50)));
    // 15 frames are 0.25 s, half the duration, so half the offset is added: 10 + 50 = 60 and 20 -
    // 25 = -5.
    frames(15);
    EXPECT_NEAR(node->getPosition().x, 60, 1e-3);
    EXPECT_NEAR(node->getPosition().y, -5, 1e-3);
}

TEST_F(ActionTest, MovesAddUpWithEachOtherAndWithMovesFromElsewhere) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
    node->runAction(MoveBy::create(0.5f, Vec2(0, 30)));
    frames(15);
    // Halfway the node is at (30, 15), and this jump puts it at (130, 115). The remaining halves
    // add (30, 15) to reach (160, 130), which fails if a move writes positions computed from its
    // starting point.
    node->setPosition(node->getPosition() + Vec2(100, 100));
    frames(15);
    EXPECT_NEAR(node->getPosition().x, 160, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 130, 1e-3);
}

TEST_F(ActionTest, SequenceCarriesLeftOverTimeToTheNextAction) {
    node->setPosition(0, 0);
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(60, 0)), MoveBy::create(0.1f, Vec2(0, 60))));
    // The first move uses 0.1 s of this frame and the second gets the other 0.05 s, half its
    // duration, hence y = 30.
    harness->frame(0.15f);
    EXPECT_NEAR(node->getPosition().x, 60, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 30, 1e-3);
}

TEST_F(ActionTest, DelayThenCallFiresExactlyAfterTheDelay) {
    int calledInFrame = 0;
    int frame = 0;
    node->runAction(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { calledInFrame = frame; })));
    // Frames count from 1, so 0 means not called yet. The limit of 60 ends the loop if the
    // callback never fires.
    while (frame < 60 && calledInFrame == 0) {
        ++frame;
        harness->frame();
    }
    EXPECT_EQ(calledInFrame, 30);
}

TEST_F(ActionTest, OneLongFrameRunsAWholeSequenceInOrder) {
    std::string calls;
    node->runAction(Sequence::create(CallFunc::create([&] { calls += "a"; }), DelayTime::create(0.2f),
                                     CallFunc::create([&] { calls += "b"; }), DelayTime::create(0.2f),
                                     CallFunc::create([&] { calls += "c"; })));
    // "a" fires at once, "b" at 0.2 s, and 0.1 s goes into the second delay. The next 0.1 s
    // completes it and fires "c".
    harness->frame(0.3f);
    EXPECT_EQ(calls, "ab");
    harness->frame(0.1f);
    EXPECT_EQ(calls, "abc");
}

TEST_F(ActionTest, RepeatForeverBlinkKeepsBlinking) {
    node->runAction(RepeatForever::create(Blink::create(1.0f, 5)));
    // Each blink lasts 0.2 s: hidden for the first half, shown for the second.
    struct Probe {
        int frame;
        bool visible;
    };
    // A blink takes 12 frames, so visibility changes every 6. Each probe sits 3 frames from the
    // nearest change, out of reach of rounding, and the last two fall in the second run, which
    // starts after frame 60.
    const std::vector<Probe> probes = {{3, false}, {9, true},   {15, false},
                                       {21, true}, {63, false}, {69, true}};
    int done = 0;
    for (const Probe& p : probes) {
        // Probe frames are absolute, so only the difference from the last probe is advanced.
        frames(p.frame - done);
        done = p.frame;
        EXPECT_EQ(node->isVisible(), p.visible) << "frame " << p.frame;
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, BlinkRestoresVisibilityWhenItEnds) {
    node->runAction(Blink::create(0.5f, 3));
    // Three blinks in 30 frames take 10 each, so frame 2 is inside the first hidden half.
    frames(2);
    EXPECT_FALSE(node->isVisible());
    frames(28);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RemoveSelfTakesTheNodeOffItsParentAndFreesIt) {
    // Counted while the node exists but before its actions do. Freeing the actions alone would
    // only return to this number, so falling below it shows that the node went too.
    const size_t before = Ref::getLiveCount();
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
    frames(6);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_LT(Ref::getLiveCount(), before);
}

TEST_F(ActionTest, ActionsOfANodeOffTheSceneWaitUntilItEnters) {
    RefPtr<Node> offScene = Node::create();
    offScene->runAction(MoveTo::create(0.1f, Vec2(50, 50)));
    // Longer than the whole 0.1 s move, yet none of it may count: the move still needs its full 6
    // frames after the node enters.
    frames(10);
    EXPECT_EQ(offScene->getPosition(), Vec2(0, 0));
    scene->addChild(offScene.get());
    frames(6);
    EXPECT_EQ(offScene->getPosition(), Vec2(50, 50));
}

TEST_F(ActionTest, RemovalFromTheSceneStopsActionsSoLaterCallsNeverRun) {
    int calls = 0;
    Node* child = Node::create();
    node->addChild(child);
    child->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })));
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })));
    // Removes the node in the first frame, long before the two delayed calls are due at frame 6.
    // This covers a child's action, a parallel action and the rest of the very sequence that does
    // the removing.
    node->runAction(Sequence::create(CallFunc::create([&] { node->removeFromParent(); }),
                                     CallFunc::create([&] { ++calls; })));
    frames(20);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionTest, ActionStartedByAnActionCallbackStartsCountingNextFrame) {
    int calledInFrame = 0;
    int frame = 0;
    node->runAction(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                             node->runAction(Sequence::create(
                                 DelayTime::create(0.1f), CallFunc::create([&] { calledInFrame = frame; })));
                         })));
    while (frame < 60 && calledInFrame == 0) {
        ++frame;
        harness->frame();
    }
    // The outer call fires in frame 6 and the inner delay counts from frame 7, ending in frame 12.
    // Counting frame 6 for the inner delay too would give 11.
    EXPECT_EQ(calledInFrame, 12);
}

}  // namespace
