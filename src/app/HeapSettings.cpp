#include "app/HeapSettings.h"

#include <malloc.h>

namespace app {

void limitHeapRetention() {
    // A fixed threshold also stops glibc from raising it after the first large free, which would
    // leave every later picture buffer in an arena once freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // The renderer's threads and the picture decoders would otherwise get an arena each.
    mallopt(M_ARENA_MAX, 2);
}

}  // namespace app
