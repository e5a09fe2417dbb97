#include "engine/renderer/gl/ShaderCompilerRelease.h"

#include "engine/renderer/gl/GLHeaders.h"
#include "engine/renderer/gl/HeapTrim.h"

namespace engine::gl {

void ShaderCompilerRelease::programBuilt() {
    _pending = true;
    _builtRecently = true;
}

void ShaderCompilerRelease::frameStarts() {
    if (_pending && !_builtRecently) {
        glReleaseShaderCompiler();
        // What the compiler frees is many small blocks amid the heap, which glibc keeps unless asked.
        HeapTrim::trimNow();
        _pending = false;
    }
    _builtRecently = false;
}

}  // namespace engine::gl
