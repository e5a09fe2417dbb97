#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// One float attribute of an interleaved vertex. Programs see locations 0, 1 and 2 as a_position,
// a_texCoord and a_color.
struct VertexAttribute {
    uint32_t location;
    uint32_t components;
    uint32_t offset;  // bytes
};

// A vertex buffer with its own layout, for custom draw commands. The contents go to the GPU once and
// again only after setData.
class VertexBuffer : public Ref {
public:
    static VertexBuffer* create(std::vector<VertexAttribute> layout, uint32_t stride);

    void setData(const void* bytes, uint32_t vertexCount);

    const std::vector<VertexAttribute>& getLayout() const { return _layout; }
    uint32_t getStride() const { return _stride; }
    uint32_t getVertexCount() const { return _vertexCount; }
    const std::vector<uint8_t>& getBytes() const { return _bytes; }
    // Increases with every setData, so a backend can tell its copy is stale.
    uint32_t getVersion() const { return _version; }

private:
    VertexBuffer(std::vector<VertexAttribute> layout, uint32_t stride);

    std::vector<VertexAttribute> _layout;
    uint32_t _stride;
    uint32_t _vertexCount = 0;
    uint32_t _version = 0;
    std::vector<uint8_t> _bytes;
};

}  // namespace engine
