// Asking the renderer's OpenGL which implementation it is.
#include "engine/platform/sdl/SdlRendererChoice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace eng::sdl {

// Lowercases a copy and looks for each word anywhere in it, so "Mesa LLVMpipe (256 bits)" matches
// whatever stands around the name. A text with none of the words, the empty one included, gives
// false.
bool isSoftwareRasteriserName(const std::string& glRenderer) {
    std::string name = glRenderer;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* word : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swiftshader", "gdi generic"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

bool drawsOpenGlInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // A question that cannot be answered, here or below, counts as "not software".
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
    const std::string kind = info.name;
    if (kind.rfind("opengl", 0) != 0) return false;  // "opengl", "opengles2", "opengles"
    // The renderer made its context current on this thread.
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // Fetched through SDL at run time, so nothing here links against OpenGL. The name check above
    // comes first because another kind of renderer has no OpenGL context to ask.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    const unsigned char* text = getString(kGlRenderer);
    return text != nullptr && isSoftwareRasteriserName(reinterpret_cast<const char*>(text));
}

}  // namespace eng::sdl
