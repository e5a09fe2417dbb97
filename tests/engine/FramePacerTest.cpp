// The frame grid against the display callbacks of phones at 60, 90, 120 and 144 Hz, each a little
// uneven: the game steps at its own 1/60 s whatever the display's rate.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/FramePacer.h"

namespace engine {
namespace {

constexpr double kInterval = 1.0 / 60;
constexpr double kEarly = kInterval / 4;

struct Display {
    double hertz;
    double jitter;  // seconds a callback may come early or late
};

// Frames taken in ten seconds of callbacks, and the longest gap between two taken frames.
struct Taken {
    int frames = 0;
    double longestGap = 0;
};

Taken run(const Display& display) {
    FramePacer pacer(0);
    Taken taken;
    double last = 0;
    const int callbacks = static_cast<int>(display.hertz * 10);
    for (int i = 1; i <= callbacks; ++i) {
        // Alternately early and late, by up to the jitter.
        const double now = i / display.hertz + display.jitter * std::sin(i * 1.7);
        if (pacer.takeIfDue(now, kInterval, kEarly)) {
            ++taken.frames;
            taken.longestGap = std::max(taken.longestGap, now - last);
            last = now;
        }
    }
    return taken;
}

TEST(FramePacerTest, DisplayCallbacksStepTheGameAtItsOwnInterval) {
    const Display displays[] = {{60, 0.001}, {90, 0.001}, {120, 0.001}, {144, 0.0005}};
    for (const Display& display : displays) {
        SCOPED_TRACE(display.hertz);
        const Taken taken = run(display);
        EXPECT_NEAR(taken.frames, 600, 12) << "frames in ten seconds";
        // No callback of the beat that is due is passed over: a frame waits at most part of an interval.
        EXPECT_LT(taken.longestGap, 1.5 * kInterval);
    }
}

TEST(FramePacerTest, ACallbackTooEarlyWaitsAndTheGridHoldsAfterIt) {
    FramePacer pacer(0);
    EXPECT_TRUE(pacer.takeIfDue(0, kInterval, kEarly));
    EXPECT_FALSE(pacer.takeIfDue(kInterval / 2, kInterval, kEarly));
    // Taken a little early, the next frame is still due a whole interval after the grid's, not after it.
    EXPECT_TRUE(pacer.takeIfDue(kInterval - kEarly / 2, kInterval, kEarly));
    EXPECT_NEAR(pacer.untilDue(kInterval), kInterval, 1e-9);
}

TEST(FramePacerTest, AfterAStallTheGridStartsAgainFromTheFrameThatEndsIt) {
    FramePacer pacer(0);
    pacer.take(0, kInterval);
    pacer.take(1.0, kInterval);  // a second late
    EXPECT_NEAR(pacer.untilDue(1.0), kInterval, 1e-9);
}

}  // namespace
}  // namespace engine
