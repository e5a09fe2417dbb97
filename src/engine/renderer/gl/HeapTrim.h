#pragma once

namespace engine::gl {

// Gives freed heap memory back to the system once a burst of large frees is over. Decoded pixels
// freed after an upload and the storage of textures let go lie amid the heap, which glibc keeps
// unless asked; asking costs a walk over the heap, so it waits for a frame that freed nothing, past
// the uploads of a scene coming in.
class HeapTrim {
public:
    using TrimFunction = void (*)();
    // `trim` hands the memory back; by default the C library's trim, where there is one.
    explicit HeapTrim(TrimFunction trim = &trimNow) : _trim(trim) {}

    // Something large was freed in this frame.
    void freed();
    // Called as each frame starts.
    void frameStarts();

    static void trimNow();

private:
    TrimFunction _trim;
    bool _pending = false;        // freed since the last trim
    bool _freedRecently = false;  // freed since the previous frame started
};

}  // namespace engine::gl
