#include <gtest/gtest.h>

#include "engine/backend/sdl/FramePacer.h"

namespace {

using engine::sdl::FramePacer;

constexpr double kInterval = 1.0 / 60;

TEST(FramePacerTest, FramesLandOnTheGridWhateverTheirWork) {
    FramePacer pacer(kInterval);
    double now = 10.0;
    EXPECT_FLOAT_EQ(pacer.beginFrame(now), 0.0f);
    // Work of varying length inside each slot: each wait ends exactly on the next grid line.
    for (int frame = 1; frame <= 5; ++frame) {
        const double work = 0.002 * frame;
        const double wait = pacer.waitAfterFrame(now + work);
        EXPECT_NEAR(now + work + wait, 10.0 + frame * kInterval, 1e-9);
        now += work + wait;
        EXPECT_NEAR(pacer.beginFrame(now), kInterval, 1e-6);
    }
}

TEST(FramePacerTest, OverrunStartsAtOnceAndDropsMissedFrames) {
    FramePacer pacer(kInterval);
    pacer.beginFrame(0);
    // A frame whose work takes 2.5 slots: no wait, and the next frame gets a full slot of its own.
    EXPECT_EQ(pacer.waitAfterFrame(2.5 * kInterval), 0.0);
    EXPECT_NEAR(pacer.beginFrame(2.5 * kInterval), 2.5 * kInterval, 1e-6);
    EXPECT_NEAR(pacer.waitAfterFrame(2.5 * kInterval + 0.001), kInterval - 0.001, 1e-9);
}

TEST(FramePacerTest, LongStallsAreClampedAndRestartForgetsThePause) {
    FramePacer pacer(kInterval);
    pacer.beginFrame(0);
    pacer.waitAfterFrame(0);
    EXPECT_FLOAT_EQ(pacer.beginFrame(5.0), float(FramePacer::kMaxStep));
    pacer.restart(100.0);  // back from the background
    EXPECT_FLOAT_EQ(pacer.beginFrame(100.0), 0.0f);
    EXPECT_NEAR(pacer.waitAfterFrame(100.0), kInterval, 1e-9);
    pacer.setInterval(0.5);
    EXPECT_NEAR(pacer.waitAfterFrame(100.0 + kInterval), 0.5, 1e-9);
}

}  // namespace
