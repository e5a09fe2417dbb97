#pragma once

#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/app/DesignFit.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlWindow.h"

namespace app {

// Where the asset pack may lie, relative to the executable's directory, in search order: the install
// tree (<prefix>/bin -> <prefix>/share/brickvale), then beside the executable in a build tree.
std::vector<std::string> assetPackCandidates(const std::string& executableDir);

struct AssetPackSearch {
    std::string pack;   // the first candidate that holds a whole pack; empty when none does
    std::string error;  // why none was taken: one line naming every place looked at
};

// The first of `candidates` that is a directory holding the files the game cannot start without.
AssetPackSearch findAssetPack(const std::vector<std::string>& candidates);

// The About page the package ships, relative to the executable's directory as the asset pack is: in the
// install tree (<prefix>/share/doc/brickvale), else beside the executable in a build tree. Empty when
// neither holds it.
std::string findAboutPage(const std::string& executableDir);

// Hands the options to the engine: search paths, the writable directory, the language. Returns ""
// or what went wrong.
std::string applyOptions(const Options& options, const std::vector<std::string>& searchPaths);

// The id of the game's desktop entry, which its window carries as its class and app id.
extern const char* const kDesktopId;

// The part of a window of this size the game is laid out in (all of it, or the design's shape between
// bars when the window is wider), for a headless run and a replay alike.
engine::PixelRect gameFrame(int windowWidth, int windowHeight);

// The game's window as the options ask for it, with the drawing surface the game asks for, the title
// and icon the desktop shows, and the user's cache folder for linked GL programs. Call once the pack
// is among the search paths.
engine::sdl::SdlBackendConfig windowConfig(const Options& options);

// The one message for a window that could not be opened: what is missing and how to run anyway.
std::string windowFailureMessage(engine::sdl::WindowFailure failure, const std::string& detail,
                                 const std::string& programPath);

}  // namespace app
