// A software-drawn window of another size than the canvas gets only the changed part of each
// frame stretched into it; what it then holds must be, pixel for pixel, what stretching the
// whole canvas gives (SDL's own stretch), for windows wider, narrower, letterboxed and smaller.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ProcessReset.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/platform/sdl/SdlStretch.h"
#include "engine/runtime/FileResolver.h"
#include "engine/runtime/Texture.h"
#include "engine/runtime/TextureCache.h"
#include "game/app/DesignSize.h"

namespace {

// Two tests of how the canvas is stretched to a window of another size. The first runs a whole
// backend offscreen: it draws moving pictures, copies the window's pixels after a run of partial
// presents, has the same frame drawn whole and compares the two copies. The second checks the map
// from window to canvas pixels, and the spans searched in it, with no window at all.
std::vector<uint32_t> windowPixels(SDL_Window* window) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    std::vector<uint32_t> pixels;
    if (!s || s->format->BytesPerPixel != 4) return pixels;
    pixels.resize(size_t(s->w) * size_t(s->h));
    // Rows are copied one at a time because pitch, the bytes from one row to the next, can be more
    // than width times 4.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(pixels.data() + size_t(y) * size_t(s->w), static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch),
                    size_t(s->w) * 4);
    return pixels;
}

// The quad keeps only a pointer to the texture, so the texture has to outlive the drawing.
eng::Quad quadOf(const eng::Texture* t, float x, float y, float scale) {
    eng::Quad q;
    q.texture = t;
    q.src = eng::Rect(0, 0, t->size().width, t->size().height);
    const float w = t->size().width * scale, h = t->size().height * scale;
    q.corners[0] = {x, y};
    q.corners[1] = {x + w, y};
    q.corners[2] = {x + w, y + h};
    q.corners[3] = {x, y + h};
    return q;
}

TEST(SdlStretch, ChangedPartsStretchedIntoTheWindowEqualTheWholeCanvasStretched) {
    // Both variables must be set before the backend is built, since SDL reads them when it starts
    // video and makes a renderer.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // 1000x700 is bound by its width (1000/1422 is less than 700/800), which leaves bars above and
    // below; 1600x800 shows the canvas at full size with 89 pixels of bar on each side.
    const struct {
        int width, height;
    } windows[] = {{1920, 1080}, {2133, 1200}, {1000, 700}, {1600, 800}, {711, 400}, {1423, 801}};
    for (const auto& size : windows) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        eng::sdl::WindowOptions options;
        options.design = eng::Size(kDesignWidth, kDesignHeight);
        options.width = size.width;
        options.height = size.height;
        options.hidden = true;
        auto window = std::make_unique<eng::sdl::SdlBackend>(options);
        ASSERT_TRUE(window->ok()) << window->error();
        eng::setBackend(window.get());
        eng::FileResolver::shared().setAssetRoot(QUENVAR_ASSETS_DIR);
        eng::FileResolver::shared().setSearchPaths({"gfx"});
        eng::Texture* back = eng::TextureCache::shared().addImage("loadingbg.png");
        eng::Texture* coin = eng::TextureCache::shared().addImage("coins_icon.png");
        ASSERT_NE(back, nullptr);
        ASSERT_NE(coin, nullptr);
        // The picture depends on i alone, so calling this twice with one i draws the same frame.
        // At i = 24 the second coin has y = 700 - 712.8 = -12.8, so it also runs over the canvas
        // edge.
        auto frame = [&](int i) {
            window->beginFrame();
            eng::Renderer& r = window->renderer();
            r.drawQuad(quadOf(back, 0, 0, 1422.0f / back->size().width));
            r.drawQuad(quadOf(coin, 100.0f + 37.3f * float(i), 120.0f + 11.9f * float(i), 1.0f));
            r.drawQuad(quadOf(coin, 1300.0f - 23.1f * float(i), 700.0f - 29.7f * float(i), 0.8f));
            window->endFrame();
        };
        frame(0);
        frame(0);
        // Read after two still frames, so whatever the first presents add is not counted among the
        // moved ones.
        const size_t presented = window->partialPresents();
        for (int i = 1; i <= 24; ++i) {
            frame(i);
            // Frames 8, 16 and 24 are compared, each after eight partial presents on top of one
            // another, so an error left by an earlier frame still shows.
            if (i % 8 != 0) continue;
            const std::vector<uint32_t> parts = windowPixels(window->window());
            window->redrawWhole();  // the same frame, drawn and stretched whole by SDL
            frame(i);
            const std::vector<uint32_t> whole = windowPixels(window->window());
            ASSERT_EQ(parts.size(), whole.size());
            ASSERT_FALSE(parts.empty());
            // Counts every difference but prints only the first three.
            int differing = 0;
            for (size_t p = 0; p < parts.size(); ++p)
                if (parts[p] != whole[p] && ++differing <= 3)
                    ADD_FAILURE() << "window pixel (" << p % size_t(size.width) << ", " << p / size_t(size.width)
                                  << ") differs";
            EXPECT_EQ(differing, 0);
        }
        EXPECT_EQ(window->partialPresents(), presented + 24) << "every moved frame went in part";
        eng::resetProcess();  // the pictures go while the window's renderer exists
        window.reset();
    }
}

// The map SDL's stretch follows, and the spans of window pixels showing a canvas range.
TEST(SdlStretch, TheNearestMapStepsAsSdlAndSpansCoverExactlyTheirCanvasRange) {
    const eng::sdl::StretchMap wider = eng::sdl::nearestStretch(1422, 800, 1920, 1080);
    ASSERT_EQ(wider.column.size(), 1920u);
    ASSERT_EQ(wider.row.size(), 1080u);
    EXPECT_EQ(wider.column.front(), 0);
    EXPECT_EQ(wider.column.back(), 1421);
    EXPECT_EQ(wider.row.back(), 799);
    const eng::sdl::StretchMap smaller = eng::sdl::nearestStretch(1422, 800, 711, 400);
    EXPECT_EQ(smaller.column[0], 1);  // half a step in: every second column, the odd ones
    EXPECT_EQ(smaller.column[1], 3);
    // Ranges are half open: the first column, a middle part, the last column, the whole canvas and
    // an empty range, for which no window column may lie in the span.
    for (const auto& [from, to] : {std::pair{0, 1}, {100, 357}, {1421, 1422}, {0, 1422}, {500, 500}}) {
        const eng::sdl::Span s = eng::sdl::spanShowing(wider.column, from, to);
        for (int x = 0; x < 1920; ++x) {
            const bool inside = x >= s.first && x < s.end;
            const bool shows = wider.column[size_t(x)] >= from && wider.column[size_t(x)] < to;
            if (inside != shows) {
                ADD_FAILURE() << "column " << x << " for canvas [" << from << ", " << to << ")";
                break;
            }
        }
    }
}

}  // namespace
