// The window as the desktop knows it: its X11 class (instance and class names, which window
// managers and task bars use to group and name it) and its icon.
#pragma once

#include <string>

struct SDL_Window;

namespace eng::sdl {

// Sets what it can: the class only under X11, the icon from a PNG when the file reads.
void setWindowIdentity(SDL_Window* window, const std::string& appName, const std::string& appClass,
                       const std::string& iconFile);

}  // namespace eng::sdl
