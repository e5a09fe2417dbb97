/*
 * Keeps vertex bytes in memory with their layout and a version number, by which users can tell
 * that the contents were set again.
 */
#include "engine/renderer/VertexBuffer.h"

#include <cstring>
#include <new>
#include <utility>

namespace engine {

VertexBuffer* VertexBuffer::create(std::vector<VertexAttribute> layout, uint32_t stride) {
    auto* buffer = new (std::nothrow) VertexBuffer(std::move(layout), stride);
    if (buffer) {
        buffer->autorelease();
    }
    return buffer;
}

VertexBuffer::VertexBuffer(std::vector<VertexAttribute> layout, uint32_t stride)
    : _layout(std::move(layout)), _stride(stride) {}

// Reads vertexCount * stride bytes from `bytes`, or none when that is zero. The version rises even
// if the bytes are equal.
void VertexBuffer::setData(const void* bytes, uint32_t vertexCount) {
    _bytes.resize(static_cast<size_t>(vertexCount) * _stride);
    if (!_bytes.empty()) {
        std::memcpy(_bytes.data(), bytes, _bytes.size());
    }
    _vertexCount = vertexCount;
    ++_version;
}

}  // namespace engine
