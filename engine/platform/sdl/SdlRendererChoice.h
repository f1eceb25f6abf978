// Which SDL renderer the window draws with.
//
// An OpenGL renderer is the best choice on a graphics processor. Without one (a virtual
// machine, a remote desktop, a virtual X server) the system's OpenGL is a software rasteriser:
// it spends the whole machine's cores copying the canvas into the window on every present and
// cannot present part of a window. SDL's own software renderer then does the same work on one
// core and presents only the part of the window that changed. So when the renderer SDL picks
// by itself turns out to be OpenGL drawn in software, the window takes SDL's software renderer
// instead. A renderer named in SDL_RENDER_DRIVER is always kept.
#pragma once

#include <string>

struct SDL_Renderer;

namespace eng::sdl {

// True when the renderer draws through OpenGL and the OpenGL implementation is a known
// software rasteriser (from its GL_RENDERER text).
bool drawsOpenGlInSoftware(SDL_Renderer* renderer);

// True for GL_RENDERER texts of software rasterisers.
bool isSoftwareRasteriserName(const std::string& glRenderer);

}  // namespace eng::sdl
