#pragma once

#include <cstdint>

#include "engine/base/Types.h"

namespace engine {

// One corner of a quad, already in world (design) coordinates.
struct QuadVertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    Color4B color;
};

// Corners in the order bottom-left, bottom-right, top-left, top-right; drawn as triangles 0-1-2 and 2-1-3.
struct Quad {
    QuadVertex corners[4];
};

enum class BlendMode : uint8_t {
    Alpha,     // straight alpha: src * a + dst * (1 - a)
    Additive,  // src * a + dst, for glowing particles
};

// Whole pixels of the drawable, from its lower-left corner as GL counts them.
struct DrawableRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What one frame cost; reset by beginFrame.
struct RenderStats {
    uint32_t drawCalls = 0;
    uint32_t vertices = 0;
    uint32_t quads = 0;
    uint32_t textureUploads = 0;  // textures sent to the GPU whole
    uint32_t rectUploads = 0;     // rectangles written since sent into textures the GPU has
    uint32_t bufferUploads = 0;   // custom commands' vertex buffers sent (the quad stream is not counted)
};

}  // namespace engine
