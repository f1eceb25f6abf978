// Window class through Xlib (SDL names both parts of WM_CLASS alike), icon through SDL_image.
#include "engine/platform/sdl/SdlWindowIdentity.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

#include "engine/base/Log.h"

namespace eng::sdl {

// Gives a window its X11 class and its icon in two independent steps: a window that is not on X11
// skips the first, and an empty icon path returns before the second. A null window changes
// nothing.
void setWindowIdentity(SDL_Window* window, const std::string& appName, const std::string& appClass,
                       const std::string& iconFile) {
    if (!window) return;
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the struct, so it must be set first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        // XClassHint wants non-const, null-terminated strings, hence the writable copies.
        std::vector<char> name(appName.begin(), appName.end()), cls(appClass.begin(), appClass.end());
        name.push_back('\0');
        cls.push_back('\0');
        XClassHint hint{name.data(), cls.data()};
        XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
        XFlush(info.info.x11.display);
    }
    if (iconFile.empty()) return;
    if (SDL_Surface* icon = IMG_Load(iconFile.c_str())) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    } else {
        log("sdl: no window icon at %s", iconFile.c_str());
    }
}

}  // namespace eng::sdl
