#pragma once

namespace engine::gl {

// Runs an action once a burst of some costly event is over: at the start of the first frame after a
// frame in which it did not happen. Start-up and a scene coming in build programs and upload
// textures over a few frames; what they leave to give back is given back once, after them.
class AfterBurst {
public:
    using Action = void (*)();
    explicit AfterBurst(Action action) : _action(action) {}

    // The event happened in this frame.
    void happened();
    // Called as each frame starts, on the thread of the GL context.
    void frameStarts();

private:
    Action _action;
    bool _pending = false;   // happened since the action last ran
    bool _recently = false;  // happened since the previous frame started
};

// Gives freed heap memory back to the system. Decoded pixels freed after an upload, the storage of
// textures let go and what the shader compiler frees lie amid the heap, which glibc keeps unless
// asked; asking costs a walk over the heap.
void trimHeap();

}  // namespace engine::gl
