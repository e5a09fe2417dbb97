#pragma once

namespace engine::gl {

// Gives the GL shader compiler's memory back once programs stop being built. The compiler keeps
// its library of built-in functions for the next program (about 6 MB with Mesa); a program built
// after the release pays a few milliseconds to make it again, so the release waits for a frame that
// built nothing, past the bursts of building at start-up and when a scene comes in.
class ShaderCompilerRelease {
public:
    void programBuilt();
    // Called as each frame starts, on the thread of the GL context.
    void frameStarts();

private:
    bool _pending = false;        // programs built since the last release
    bool _builtRecently = false;  // programs built since the previous frame started
};

}  // namespace engine::gl
