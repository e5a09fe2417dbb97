#pragma once

// GLES 2.0-level calls only, so the same code runs on phones.
#if defined(__ANDROID__)
#include <GLES2/gl2.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
