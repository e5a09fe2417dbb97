#include "app/HeapSettings.h"

#include <malloc.h>

namespace app {

void limitHeapRetention() {
    // A fixed threshold also stops glibc from raising it after the first large free, which would
    // leave every later picture buffer in an arena once freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Fixing that threshold also fixes the one for trimming the heap's top at 128 KB: the GL
    // rasterizer's working blocks (64 KB each, half a megabyte in a frame) would go back to the system
    // at the end of every frame and fault in again in the next.
    mallopt(M_TRIM_THRESHOLD, 2 * 1024 * 1024);
    // The renderer's threads and the picture decoders would otherwise get an arena each.
    mallopt(M_ARENA_MAX, 2);
}

}  // namespace app
