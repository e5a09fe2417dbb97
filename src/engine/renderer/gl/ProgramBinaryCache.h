#pragma once

#include <string>
#include <vector>

#include "engine/base/SipHash.h"
#include "engine/renderer/gl/GLHeaders.h"

namespace engine::gl {

// Linked programs kept as the driver's own binaries in a folder, so that a later start loads them
// instead of compiling: the first compile of a run is the slowest (the driver builds its GLSL
// front end), and it comes before the first frame. A binary is used only for the very sources and
// driver it was made from, and only when this game wrote it: each file carries a hash keyed with a
// secret of the player's data folder. One the driver refuses (after an update, say) is compiled again
// and replaced. A binary that takes the driver down does so when it is loaded or at the first draw
// with it (llvmpipe translates the program then): a mark names the binaries loaded until a frame
// drawn with them has been shown, and a start that finds it removes them and compiles every program,
// so no kept file brings the game down twice. The folder is the player's own and private;
// files are made under fresh names and renamed. Off on contexts that keep no program binaries, on
// OpenGL ES 2.0, and without a data folder.
class ProgramBinaryCache {
public:
    // With the GL context current. An empty folder keeps nothing.
    explicit ProgramBinaryCache(const std::string& folder, bool gles);
    // A start that ends in order took no harm from what it loaded.
    ~ProgramBinaryCache();
    ProgramBinaryCache(const ProgramBinaryCache&) = delete;
    ProgramBinaryCache& operator=(const ProgramBinaryCache&) = delete;

    bool isOn() const { return !_folder.empty(); }
    // A linked program made from the binary kept for these (adapted) sources, or 0.
    GLuint load(const std::string& vertex, const std::string& fragment) const;
    // Keeps the binary of `program`, linked from these sources; a failure only means compiling next time.
    void keep(const std::string& vertex, const std::string& fragment, GLuint program) const;
    // At the start of every frame: what was loaded before the frame before began has been drawn with
    // and shown since.
    void frameStarts() const;

    // In the player's data folder: the key the binaries are signed with.
    static constexpr const char* kKeyFile = "program-binaries.key";
    // In the cache's folder from a binary's load until a frame drawn with it is shown: the names of the
    // binaries on trial, one a line.
    static constexpr const char* kLoadingMark = "loading";

private:
    std::string identity(const std::string& vertex, const std::string& fragment) const;
    void distrustWhatTheLastStartLeftOnTrial();
    bool markOnTrial() const;

    std::string _folder;  // with a trailing '/'; empty when off
    std::string _driver;  // vendor, renderer and version: a binary is the driver's own
    SipHashKey _key{};
    bool _loading = true;                       // false once the last start's trial was found unfinished
    mutable std::vector<std::string> _onTrial;  // loaded, not yet drawn with and shown
    mutable size_t _drawnSince = 0;             // of them, those loaded before the last frame began
};

}  // namespace engine::gl
