// The window keeps the design's aspect: whatever its size, the canvas is letterboxed in the
// middle, and window pixels map back to the same design points through the bars.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include "engine/platform/sdl/SdlBackend.h"
#include "engine/platform/sdl/SdlRendererChoice.h"
#include "game/app/DesignSize.h"

namespace {

TEST(SdlWindow, CanvasIsLetterboxedAndClicksMapThroughTheBars) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    eng::sdl::WindowOptions options;
    options.design = eng::Size(kDesignWidth, kDesignHeight);
    options.hidden = true;
    options.decodeAhead = false;
    eng::sdl::SdlBackend sdl(options);
    ASSERT_TRUE(sdl.ok()) << sdl.error();
    struct Case {
        int w, h;
        float x, y, bw, bh;  // where the canvas lands
    };
    const Case cases[] = {
        {1422, 800, 0, 0, 1422, 800},    // the design size: edge to edge
        {2844, 800, 711, 0, 1422, 800},  // wider: bars left and right
        {1422, 1600, 0, 400, 1422, 800}, // taller: bars above and below
        {711, 400, 0, 0, 711, 400},      // smaller, same aspect
    };
    for (const Case& c : cases) {
        eng::Rect box = sdl.letterbox(c.w, c.h);
        EXPECT_FLOAT_EQ(box.origin.x, c.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(box.origin.y, c.y) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(box.size.width, c.bw) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(box.size.height, c.bh) << c.w << "x" << c.h;
    }
    // A click at the canvas' top-left corner and at its centre, in a wide window.
    SDL_SetWindowSize(sdl.window(), 2844, 800);
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl.window(), &w, &h);
    ASSERT_EQ(w, 2844);
    eng::Vec2 corner = sdl.windowToEngine(711, 0);
    EXPECT_FLOAT_EQ(corner.x, 0);
    EXPECT_FLOAT_EQ(corner.y, 800);  // engine y runs up from the bottom
    eng::Vec2 centre = sdl.windowToEngine(1422, 400);
    EXPECT_FLOAT_EQ(centre.x, 711);
    EXPECT_FLOAT_EQ(centre.y, 400);
}

// OpenGL drawn by a software rasteriser gives way to SDL's own software renderer; a graphics
// processor's OpenGL never does.
TEST(SdlWindow, OnlySoftwareRasterisersCountAsOpenGlDrawnInSoftware) {
    const struct {
        const char* glRenderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 Software Rasterizer", true},
        {"Google SwiftShader", true},
        {"GDI Generic", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-9-amd64)", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::sdl::isSoftwareRasteriserName(c.glRenderer), c.software) << c.glRenderer;
}

// The window's canvas has the size the game gives; without one the window does not open.
TEST(SdlWindow, NoWindowWithoutADesignSize) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::sdl::WindowOptions options;
    options.hidden = true;
    eng::sdl::SdlBackend sdl(options);
    EXPECT_FALSE(sdl.ok());
    EXPECT_NE(sdl.error().find("no design size"), std::string::npos) << sdl.error();
}

}  // namespace
