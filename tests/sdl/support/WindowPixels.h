#pragma once

#include <vector>

namespace bvtest {

// Opaque RGB pixels of the current GL window, rows bottom-up as GL reads them.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// The frame being drawn.
Pixels readBackBuffer();
// What the X server shows in the window: the frames as presented, not as drawn. Empty when the
// window is not an X11 one.
Pixels readWindow();
// Pixels whose channels differ by more than 2, as blending may round; -1 when the sizes differ.
int differingPixels(const Pixels& a, const Pixels& b);

}  // namespace bvtest
