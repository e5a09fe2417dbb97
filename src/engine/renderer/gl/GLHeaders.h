#pragma once

// GLES 2.0-level calls only, so the same code runs on phones and in browsers (WebGL 1).
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
#include <GLES2/gl2.h>
// OpenGL ES 2.0 keeps no program binaries: every program is compiled.
#define BRICKVALE_GL_PROGRAM_BINARIES 0
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#define BRICKVALE_GL_PROGRAM_BINARIES 1
#endif
