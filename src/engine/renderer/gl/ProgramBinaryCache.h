#pragma once

#include <string>

#include "engine/renderer/gl/GLHeaders.h"

namespace engine::gl {

// Linked programs kept as the driver's own binaries in a folder, so that a later start loads them
// instead of compiling: the first compile of a run is the slowest (the driver builds its GLSL
// front end), and it comes before the first frame. A binary is used only for the very sources and
// driver it was made from; one the driver refuses (after an update, say) is compiled again and
// replaced. Off on contexts that keep no program binaries, and on OpenGL ES 2.0.
class ProgramBinaryCache {
public:
    // With the GL context current. An empty folder keeps nothing.
    explicit ProgramBinaryCache(const std::string& folder, bool gles);

    bool isOn() const { return !_folder.empty(); }
    // A linked program made from the binary kept for these (adapted) sources, or 0.
    GLuint load(const std::string& vertex, const std::string& fragment) const;
    // Keeps the binary of `program`, linked from these sources; a failure only means compiling next time.
    void keep(const std::string& vertex, const std::string& fragment, GLuint program) const;

private:
    std::string identity(const std::string& vertex, const std::string& fragment) const;
    std::string pathOf(const std::string& identity) const;

    std::string _folder;  // with a trailing '/'; empty when off
    std::string _driver;  // vendor, renderer and version: a binary is the driver's own
};

}  // namespace engine::gl
