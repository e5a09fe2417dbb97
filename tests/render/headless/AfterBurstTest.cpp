#include <gtest/gtest.h>

#include "engine/renderer/gl/AfterBurst.h"

namespace engine::gl {
namespace {

int trims = 0;
void countTrim() {
    ++trims;
}

// The action runs once per burst, at the start of the first frame after one in which nothing happened,
// and never while nothing happened.
TEST(AfterBurstTest, ActsOnceABurstIsOver) {
    struct Frame {
        bool frees;
        int trimsAtItsStart;  // counted since the frame before
    } frames[] = {
        {false, 0},                          // nothing freed yet
        {true, 0},  {true, 0},               // a scene comes in: uploads over two frames
        {false, 0},                          // the burst may go on
        {false, 1},                          // a frame went by without freeing: now
        {false, 0},                          // once only
        {true, 0},  {false, 0}, {false, 1},  // the next burst
    };
    trims = 0;
    AfterBurst trim(&countTrim);
    int frameNumber = 0;
    for (const Frame& frame : frames) {
        const int before = trims;
        trim.frameStarts();
        EXPECT_EQ(trims - before, frame.trimsAtItsStart) << "frame " << frameNumber;
        if (frame.frees) {
            trim.happened();
        }
        ++frameNumber;
    }
}

}  // namespace
}  // namespace engine::gl
