#include "app/Launch.h"

#include <filesystem>

#include "app/AppDelegate.h"
#include "engine/files/Device.h"
#include "engine/files/FileUtils.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// A directory with these is taken for the pack; one without them is another directory, or a pack
// whose copy broke off.
const char* const kPackEssentials[] = {"fonts/roundhand.ttf", "strings/gameinfo_en.plist",
                                       "strings/gameinfo_zh.plist"};

// The engine's view keeps its own name; the desktop shows the game's.
const char* const kWindowTitle = "Brickvale";
const char* const kWindowIcon = "icons/window.png";

}  // namespace

const char* const kDesktopId = BRICKVALE_APP_ID;

std::vector<std::string> assetPackCandidates(const std::string& executableDir) {
    // Without this, the joined paths would be relative and the search would depend on the current
    // directory.
    if (executableDir.empty()) {
        return {};
    }
    const fs::path dir(executableDir);
    std::vector<std::string> candidates;
    // Normalising removes the "..": for /opt/bin the candidates are /opt/share/brickvale and
    // /opt/bin/assets/pack.
    for (const fs::path& candidate : {dir / ".." / "share" / "brickvale", dir / "assets" / "pack"}) {
        candidates.push_back(candidate.lexically_normal().string());
    }
    return candidates;
}

AssetPackSearch findAssetPack(const std::vector<std::string>& candidates) {
    AssetPackSearch search;
    std::string looked;
    std::string incomplete;
    for (const std::string& candidate : candidates) {
        looked += (looked.empty() ? "" : ", ") + candidate;
        // With an error code, a path that cannot be read counts as absent instead of throwing.
        std::error_code error;
        if (!fs::is_directory(candidate, error)) {
            continue;
        }
        const char* missing = nullptr;
        for (const char* essential : kPackEssentials) {
            // Once one file is missing the rest are not looked up, so the message names the first
            // gap in list order.
            if (missing == nullptr && !fs::is_regular_file(fs::path(candidate) / essential, error)) {
                missing = essential;
            }
        }
        if (missing == nullptr) {
            search.pack = candidate;
            return search;
        }
        // Only the first incomplete directory is reported; a later candidate can still be
        // accepted.
        if (incomplete.empty()) {
            incomplete = "; " + candidate + " lacks " + missing;
        }
    }
    search.error = "no asset pack found (looked in " + (looked.empty() ? std::string("no place") : looked) +
                   ")" + incomplete;
    return search;
}

std::string findAboutPage(const std::string& executableDir) {
    if (executableDir.empty()) {
        return "";
    }
    const fs::path dir(executableDir);
    for (const fs::path& candidate :
         {dir / ".." / "share" / "doc" / "brickvale" / "about.html", dir / "packaging" / "about.html"}) {
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) {
            return candidate.lexically_normal().string();
        }
    }
    return "";
}

std::string applyOptions(const Options& options, const std::vector<std::string>& searchPaths) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!searchPaths.empty()) {
        files->setSearchPaths(searchPaths);
    }
    if (!options.dataDir.empty()) {
        files->setWritablePath(options.dataDir);
        // Checked after the engine has received the path, so the writable path is already changed
        // when this error is returned.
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

engine::PixelRect gameFrame(int windowWidth, int windowHeight) {
    return engine::notWiderThan(AppDelegate::designResolutionSize, windowWidth, windowHeight);
}

engine::sdl::SdlBackendConfig windowConfig(const Options& options) {
    engine::sdl::SdlBackendConfig config;
    config.title = kWindowTitle;
    config.iconFile = engine::FileUtils::getInstance()->fullPathForFilename(kWindowIcon);
    config.width = options.windowWidth;
    config.height = options.windowHeight;
    config.designShape = AppDelegate::designResolutionSize;
    config.fullscreen = options.fullscreen;
    config.bits = AppDelegate::glContextAttrs();
    if (const std::string cache = engine::FileUtils::getInstance()->getCachePath(); !cache.empty()) {
        config.programFolder = cache + "programs";
    }
    return config;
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
