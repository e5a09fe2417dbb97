#include "app/Launch.h"

#include <filesystem>

#include "engine/files/Device.h"
#include "engine/files/FileUtils.h"

namespace app {

namespace fs = std::filesystem;

std::vector<std::string> assetSearchPaths(const std::string& executableDir, const std::string& builtPackDir) {
    std::vector<std::string> paths;
    std::error_code error;
    for (const std::string& candidate :
         {executableDir.empty() ? std::string() : (fs::path(executableDir) / "assets" / "pack").string(),
          builtPackDir}) {
        if (candidate.empty() || !fs::is_directory(candidate, error)) {
            continue;
        }
        const std::string canonical = fs::weakly_canonical(candidate, error).string();
        bool seen = false;
        for (const std::string& path : paths) {
            seen = seen || path == canonical;
        }
        if (!seen) {
            paths.push_back(canonical);
        }
    }
    return paths;
}

std::string applyOptions(const Options& options, const std::vector<std::string>& searchPaths) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!searchPaths.empty()) {
        files->setSearchPaths(searchPaths);
    }
    if (!options.dataDir.empty()) {
        files->setWritablePath(options.dataDir);
        std::error_code error;
        if (!fs::is_directory(options.dataDir, error)) {
            return "cannot use '" + options.dataDir + "' as the data directory: it cannot be created";
        }
    }
    if (!options.language.empty()) {
        engine::Device::setLanguageCode(options.language);
    }
    return "";
}

std::string windowFailureMessage(engine::sdl::WindowFailure failure, const std::string& detail,
                                 const std::string& programPath) {
    const std::string headless = "  or without any window:      " + programPath + " --headless --frames N\n";
    if (failure == engine::sdl::WindowFailure::NoDisplay) {
        return "cannot open a window: no display is available (" + detail +
               ").\n"
               "  Run it on a virtual display: xvfb-run -a " +
               programPath + "\n" + headless;
    }
    return "cannot open a window: no OpenGL 2.1 or OpenGL ES 2.0 context could be made (" + detail +
           ").\n"
           "  Install Mesa's GL drivers (libgl1-mesa-dri) and run it again,\n" +
           headless;
}

}  // namespace app
