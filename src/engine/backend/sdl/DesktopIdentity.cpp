#include "engine/backend/sdl/DesktopIdentity.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/textures/ImageFile.h"

namespace engine::sdl {

namespace {

constexpr const char* kClassVariables[] = {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"};

}  // namespace

void useDesktopId(const std::string& desktopId) {
    // Wayland falls back on the X11 name: one set by the user stands for both.
    for (const char* variable : kClassVariables) {
        if (std::getenv(variable) != nullptr) {
            return;
        }
    }
    for (const char* variable : kClassVariables) {
        setenv(variable, desktopId.c_str(), 0);
    }
}

bool setWindowIcon(SDL_Window* window, const std::string& file, std::string& error) {
    SDL_Surface* icon = decodeImageFile(file, error);
    if (icon == nullptr) {
        return false;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
    return true;
}

}  // namespace engine::sdl
