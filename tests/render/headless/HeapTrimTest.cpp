#include <gtest/gtest.h>

#include "engine/renderer/gl/HeapTrim.h"

namespace engine::gl {
namespace {

int trims = 0;
void countTrim() {
    ++trims;
}

// The heap is trimmed once per burst of frees, at the start of the first frame after one that freed
// nothing, and never while nothing was freed.
TEST(HeapTrimTest, TrimsOnceABurstOfFreesIsOver) {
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
    HeapTrim trim(&countTrim);
    int frameNumber = 0;
    for (const Frame& frame : frames) {
        const int before = trims;
        trim.frameStarts();
        EXPECT_EQ(trims - before, frame.trimsAtItsStart) << "frame " << frameNumber;
        if (frame.frees) {
            trim.freed();
        }
        ++frameNumber;
    }
}

}  // namespace
}  // namespace engine::gl
