/*
 * Delays the trim with two flags: freed() sets both, the next frameStarts() clears only the recent
 * one, and the following one trims unless freed() came between.
 */
#include "engine/renderer/gl/HeapTrim.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine::gl {

void HeapTrim::freed() {
    _pending = true;
    _freedRecently = true;
}

void HeapTrim::frameStarts() {
    if (_pending && !_freedRecently) {
        _trim();
        _pending = false;
    }
    _freedRecently = false;
}

void HeapTrim::trimNow() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace engine::gl
