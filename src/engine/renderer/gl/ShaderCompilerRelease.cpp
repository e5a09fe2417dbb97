#include "engine/renderer/gl/ShaderCompilerRelease.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#include "engine/renderer/gl/GLHeaders.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine::gl {

void ShaderCompilerRelease::programBuilt() {
    _pending = true;
    _builtRecently = true;
}

void ShaderCompilerRelease::frameStarts() {
    if (_pending && !_builtRecently) {
        glReleaseShaderCompiler();
#if defined(__GLIBC__)
        // What the compiler frees is many small blocks amid the heap, which glibc keeps unless asked.
        malloc_trim(0);
#endif
        _pending = false;
    }
    _builtRecently = false;
}

}  // namespace engine::gl
