/*
 * Two flags turn a run of events into one later action: happened() sets both, and frameStarts()
 * acts once a whole frame has passed without another event.
 */
#include "engine/renderer/gl/AfterBurst.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine::gl {

void AfterBurst::happened() {
    _pending = true;
    _recently = true;
}

void AfterBurst::frameStarts() {
    if (_pending && !_recently) {
        _action();
        _pending = false;
    }
    _recently = false;
}

void trimHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace engine::gl
