#pragma once

#include <string>

struct SDL_Window;

namespace engine::sdl {

// Ties the windows opened from now on to the application's desktop entry: their X11 class and
// Wayland app id become `desktopId`, unless the environment already names one. SDL reads these from
// the environment when its video starts: call this before the first window, and before any thread
// starts, since setting the environment beside another thread's reading of it is unsafe.
void useDesktopId(const std::string& desktopId);

// Gives the window the picture in `file` (PNG or JPEG) as its icon; false and the reason when the
// picture cannot be read.
bool setWindowIcon(SDL_Window* window, const std::string& file, std::string& error);

}  // namespace engine::sdl
