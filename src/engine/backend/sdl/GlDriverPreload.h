#pragma once

#include <thread>
#include <vector>

namespace engine::sdl {

// Loads the GL driver on a thread of its own while SDL connects to the display, so that creating the
// window finds it loaded. Mesa's driver brings LLVM: tens of milliseconds of loading and relocation
// that would otherwise come after the display's own start-up instead of beside it. Must be started
// when nothing else is loading libraries: the loader runs one load at a time.
class GlDriverPreload {
public:
    GlDriverPreload();
    // Waits for the thread and gives back its references: what the GL stack took stays loaded, what
    // it did not (another vendor's driver) is unloaded.
    ~GlDriverPreload();
    GlDriverPreload(const GlDriverPreload&) = delete;
    GlDriverPreload& operator=(const GlDriverPreload&) = delete;

private:
    std::vector<void*> libraries_;
    std::thread thread_;
};

}  // namespace engine::sdl
