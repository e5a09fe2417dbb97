#pragma once

#include <string>

#include "engine/renderer/gl/GLHeaders.h"
#include "engine/renderer/gl/ProgramBinaryCache.h"

namespace engine::gl {

// True when the current context is OpenGL ES (a phone, or Mesa's GLES 2 on desktop).
bool isGlesContext();

// Sources are written in GLSL ES 1.00. For an ES context they get #version 100 and a default float
// precision in the fragment stage; for desktop GL a #version 120 header and empty precision words.
// Any #version line of their own is replaced.
std::string adaptShaderSource(const std::string& source, bool fragment, bool gles);

// What programs are built for: the context's shading language, and where linked programs are kept
// between runs (nowhere: always compiled).
struct ProgramTarget {
    bool gles = false;
    const ProgramBinaryCache* binaries = nullptr;
};

// Compiles and links, or loads the binary kept for the same sources; binds a_position, a_texCoord and
// a_color to 0, 1, 2 before linking. Returns 0 and writes the compiler's message to the log when either
// stage or the link fails.
GLuint buildProgram(const std::string& vertexSource, const std::string& fragmentSource,
                    const ProgramTarget& target);
inline GLuint buildProgram(const std::string& vertexSource, const std::string& fragmentSource, bool gles) {
    return buildProgram(vertexSource, fragmentSource, ProgramTarget{gles, nullptr});
}

}  // namespace engine::gl
