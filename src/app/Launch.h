#pragma once

#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/backend/sdl/SdlWindow.h"

namespace app {

// Asset pack directories in search order: the pack beside the executable (an installed or copied
// game), then the one the build made. Only directories that exist are listed.
std::vector<std::string> assetSearchPaths(const std::string& executableDir, const std::string& builtPackDir);

// Hands the options to the engine: search paths, the writable directory, the language. Returns ""
// or what went wrong.
std::string applyOptions(const Options& options, const std::vector<std::string>& searchPaths);

// The one message for a window that could not be opened: what is missing and how to run anyway.
std::string windowFailureMessage(engine::sdl::WindowFailure failure, const std::string& detail,
                                 const std::string& programPath);

}  // namespace app
