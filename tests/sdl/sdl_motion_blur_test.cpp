// A motion-blurred picture made once and blended once must look as its copies blended one by
// one would, over any background: the smearing arithmetic on plain pixels, and the SDL
// backend's smeared drawing against the same copies drawn as quads.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "ScreenImage.h"
#include "engine/base/ProcessReset.h"
#include "engine/platform/sdl/MotionBlur.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/runtime/FileResolver.h"
#include "engine/runtime/Texture.h"
#include "engine/runtime/TextureCache.h"
#include "game/app/DesignSize.h"

namespace {

using eng::sdl::kSmearCopies;

// Plain doubles, so the reference blend rounds nothing between copies; rounding happens only when
// the finished colours are compared.
struct Channels {
    double r, g, b;
};

// Straight-alpha "over" onto an opaque pixel.
Channels over(Channels dst, uint32_t src, double opacity) {
    // The pixel's own alpha is scaled by the copy's opacity: alpha 128 at opacity 170/255 covers
    // about 0.335 of what lies below. The result carries no alpha, since anything over an opaque
    // pixel stays opaque.
    const double a = double(src >> 24) / 255.0 * opacity;
    // Pixels are packed with alpha in the top byte, then red, green and blue.
    return {double((src >> 16) & 0xff) * a + dst.r * (1 - a), double((src >> 8) & 0xff) * a + dst.g * (1 - a),
            double(src & 0xff) * a + dst.b * (1 - a)};
}

// The reference is worked out in floating point by laying the copies over each background in turn;
// the picture from smearPicture is then blended once over the same background and must land on the
// same colours.
TEST(MotionBlur, SmearedPictureOverABackgroundIsItsCopiesLaidOneByOne) {
    // A small picture with clear, half-clear and solid pixels of several colours.
    const int w = 5, h = 9;
    std::vector<uint32_t> picture(size_t(w * h));
    // With five alphas and a width of 5, each row holds every alpha once, shifted by two places
    // from row to row, so copies displaced vertically overlap in varied mixes. The colour terms
    // peak at 168, 189 and 255 and so never spill into the neighbouring byte.
    const uint32_t alphas[] = {0, 40, 128, 200, 255};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture[size_t(y) * size_t(w) + size_t(x)] = alphas[(x + 2 * y) % 5] << 24 | uint32_t(37 * x + 20) << 16 |
                                                         uint32_t(23 * y + 5) << 8 | uint32_t(255 - 29 * y);
    // Black shows errors in the colour a pixel adds, white also shows errors in how much it
    // covers, and the mixed colour tells the channels apart.
    const Channels backgrounds[] = {{0, 0, 0}, {255, 255, 255}, {30, 200, 90}};
    for (int smear : {1, 4, 13}) {
        for (int opacity : {255, 170}) {
            const eng::sdl::SmearedPicture s =
                eng::sdl::smearPicture(picture.data(), w, h, w, smear, uint8_t(opacity));
            // The smeared picture must reach from the highest copy's top to the lowest copy's
            // bottom. For smear 1 the offsets run from -1 to 1, so top is -1 and the height is 9 +
            // 2 = 11.
            const std::array<int, kSmearCopies> at = eng::sdl::smearOffsets(smear);
            ASSERT_EQ(s.width, w);
            ASSERT_EQ(s.top, at.front());
            ASSERT_EQ(s.height, h + at.back() - at.front());
            int worst = 0;
            for (const Channels& back : backgrounds)
                for (int row = 0; row < s.height; ++row)
                    for (int x = 0; x < w; ++x) {
                        // The order of the copies matters, because "over" gives another colour
                        // when layers swap and each copy has its own opacity. Copy 0 lies lowest.
                        Channels copies = back;
                        for (int k = 0; k < kSmearCopies; ++k) {
                            // Turns a row of the smeared picture into the row of copy k that falls
                            // there. With smear 1, row 0 is row 0 of a copy at -1, but row -2 of
                            // the copy at 1, which does not reach that far and is skipped.
                            const int y = row + s.top - at[size_t(k)];
                            if (y < 0 || y >= h) continue;
                            // smearCopyOpacity already takes in the picture's overall opacity.
                            copies = over(copies, picture[size_t(y) * size_t(w) + size_t(x)],
                                          double(eng::sdl::smearCopyOpacity(uint8_t(opacity), k)) / 255.0);
                        }
                        // Blended at full strength: the opacity given to smearPicture is already
                        // in its pixels, and applying it here again would fade the picture twice.
                        const Channels once = over(back, s.pixels[size_t(row) * size_t(w) + size_t(x)], 1.0);
                        // Keeps the largest error of any channel over all three backgrounds, so a
                        // bad smear and opacity pair is reported once and not for every pixel.
                        worst = std::max({worst, int(std::lround(std::fabs(once.r - copies.r))),
                                          int(std::lround(std::fabs(once.g - copies.g))),
                                          int(std::lround(std::fabs(once.b - copies.b)))});
                    }
            // One unit is allowed because the smeared picture stores its colour and alpha as whole
            // bytes, while the reference keeps fractions.
            EXPECT_LE(worst, 1) << "smear " << smear << ", opacity " << opacity;
        }
    }
}

// Offsets must be in rising order, mirrored around zero, and span the smear. Mirrored whole
// numbers always span an even distance, hence the allowance of one: smear 7 has to span 8 (-4 to
// 4), while 14 spans exactly 14.
TEST(MotionBlur, CopiesSpreadEvenlyAroundThePicture) {
    EXPECT_EQ(eng::sdl::smearOffsets(0), (std::array<int, kSmearCopies>{}));
    for (int smear : {1, 2, 7, 14, 40}) {
        const std::array<int, kSmearCopies> at = eng::sdl::smearOffsets(smear);
        for (int k = 1; k < kSmearCopies; ++k) EXPECT_LE(at[size_t(k - 1)], at[size_t(k)]) << smear;
        EXPECT_EQ(at.front(), -at.back()) << smear;
        EXPECT_GE(at.back() - at.front(), smear) << smear;
        EXPECT_LE(at.back() - at.front(), smear + 1) << smear;
    }
}

// The backend draws a smeared picture once; the same picture laid as its copies (quads without
// blur) must give the same pixels to within rounding: same place, reach and colours. Moved, it
// is drawn again only around its old and new reach.
TEST(MotionBlur, TheBackendsSmearedPictureMatchesItsCopiesAndLeavesNoTrail) {
    // Set before the backend is built, because SDL reads these when it starts its video and picks
    // a renderer. The final 1 replaces a value already in the environment, so the test needs no
    // display or graphics card.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    eng::sdl::WindowOptions options;
    options.design = eng::Size(kDesignWidth, kDesignHeight);
    options.hidden = true;
    auto window = std::make_unique<eng::sdl::SdlBackend>(options);
    ASSERT_TRUE(window->ok()) << window->error();
    // Only a plain pointer is handed over; `window` still owns the backend and has to outlive its
    // use.
    eng::setBackend(window.get());
    eng::FileResolver::shared().setAssetRoot(QUENVAR_ASSETS_DIR);
    eng::FileResolver::shared().setSearchPaths({"gfx"});
    eng::Texture* back = eng::TextureCache::shared().addImage("loadingbg.png");
    eng::Texture* coin = eng::TextureCache::shared().addImage("symbols/theme1/item11.png");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(coin, nullptr);
    // x and y give the lower left corner in world points, and the corners run from there to the
    // right, up and back to the left.
    auto quad = [](const eng::Texture* t, float x, float y, float w, float h, uint8_t opacity) {
        eng::Quad q;
        q.texture = t;
        q.src = eng::Rect(0, 0, t->size().width, t->size().height);
        q.corners[0] = {x, y};
        q.corners[1] = {x + w, y};
        q.corners[2] = {x + w, y + h};
        q.corners[3] = {x, y + h};
        q.opacity = opacity;
        return q;
    };
    // The picture is drawn at 0.8 of its size, yet the smear counts canvas points and not picture
    // pixels: the same 18 goes to setMotionBlur and to the offsets that place the copies.
    const float w = coin->size().width * 0.8f, h = coin->size().height * 0.8f;
    const int smear = 18;
    std::filesystem::create_directories(QUENVAR_SCREENSHOT_DIR);
    const std::string onceFile = std::string(QUENVAR_SCREENSHOT_DIR) + "/smeared_once.png";
    const std::string copiesFile = std::string(QUENVAR_SCREENSHOT_DIR) + "/smeared_copies.png";
    const std::string backFile = std::string(QUENVAR_SCREENSHOT_DIR) + "/smeared_none.png";
    eng::Renderer& r = window->renderer();
    // The background alone, kept to tell later which pixels the coin changed.
    window->beginFrame();
    r.drawQuad(quad(back, 0, 0, 1422, 800, 255));
    window->endFrame();
    ASSERT_TRUE(window->captureFrame(backFile));
    window->beginFrame();
    r.drawQuad(quad(back, 0, 0, 1422, 800, 255));
    // The blur holds for the quads drawn after it is set, so it comes after the background and is
    // put back to 0 before the copies' frame, whose quads must be plain.
    r.setMotionBlur(float(smear));
    r.drawQuad(quad(coin, 300, 200, w, h, 255));
    r.setMotionBlur(0);
    window->endFrame();
    ASSERT_TRUE(window->captureFrame(onceFile));
    window->beginFrame();
    r.drawQuad(quad(back, 0, 0, 1422, 800, 255));
    // An offset of -9 puts its copy at world y 209, above the unsmeared place at 200.
    const std::array<int, kSmearCopies> at = eng::sdl::smearOffsets(smear);
    // Canvas offsets grow downwards; the world's y grows upwards.
    for (int k = 0; k < kSmearCopies; ++k)
        r.drawQuad(quad(coin, 300, 200 - float(at[size_t(k)]), w, h, eng::sdl::smearCopyOpacity(255, k)));
    window->endFrame();
    ASSERT_TRUE(window->captureFrame(copiesFile));

    quenvar::test::ScreenImage once, copies, none;
    ASSERT_TRUE(once.load(onceFile));
    ASSERT_TRUE(copies.load(copiesFile));
    ASSERT_TRUE(none.load(backFile));
    // `covered` guards against an empty success: if the coin were missing from both frames they
    // would still match, so the smeared frame must also differ from the bare background over at
    // least a third of the coin's box.
    int differing = 0, covered = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1422; ++x) {
            // Each copy's 8-bit blend rounds on its own, so eight of them drift a few units.
            if (!quenvar::test::near(once.at(x, y), copies.at(x, y), 8) && ++differing <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") differs";
            if (!quenvar::test::near(once.at(x, y), none.at(x, y), 8)) ++covered;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(covered, int(w * h / 3)) << "the picture shows";

    // The smeared picture moves up: the next frame is drawn only where it changed, and must
    // leave nothing of the smear's old reach behind.
    auto movedFrame = [&] {
        // Used for both the partial and the whole drawing, so the two captures come from identical
        // commands. The coin sits 60 points higher than before.
        window->beginFrame();
        r.drawQuad(quad(back, 0, 0, 1422, 800, 255));
        r.setMotionBlur(float(smear));
        r.drawQuad(quad(coin, 300, 260, w, h, 255));
        r.setMotionBlur(0);
        window->endFrame();
    };
    // The last frame drawn was the one with the separate copies. A list with another number of
    // quads is redrawn whole, so the smeared coin is first drawn again at its old place; then the
    // move changes one quad only.
    window->beginFrame();
    r.drawQuad(quad(back, 0, 0, 1422, 800, 255));
    r.setMotionBlur(float(smear));
    r.drawQuad(quad(coin, 300, 200, w, h, 255));
    r.setMotionBlur(0);
    window->endFrame();
    // Read after that frame, so that the count can only grow through the move itself.
    const size_t partial = window->framesPartial();
    movedFrame();
    EXPECT_EQ(window->framesPartial(), partial + 1);
    const std::string partsFile = std::string(QUENVAR_SCREENSHOT_DIR) + "/smeared_moved_parts.png";
    const std::string wholeFile = std::string(QUENVAR_SCREENSHOT_DIR) + "/smeared_moved_whole.png";
    ASSERT_TRUE(window->captureFrame(partsFile));
    // Without this the second moved frame would equal the one on the canvas and not be drawn at
    // all, and the partial result would be compared with itself.
    window->redrawWhole();
    movedFrame();
    ASSERT_TRUE(window->captureFrame(wholeFile));
    quenvar::test::ScreenImage parts, whole;
    ASSERT_TRUE(parts.load(partsFile));
    ASSERT_TRUE(whole.load(wholeFile));
    differing = 0;
    // No tolerance here: both captures show the same commands through the same backend, so one
    // differing pixel is a leftover.
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1422; ++x)
            if (!quenvar::test::near(parts.at(x, y), whole.at(x, y), 0) && ++differing <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") left behind";
    EXPECT_EQ(differing, 0);
    eng::resetProcess();  // the pictures go while the window's renderer exists
}

// A spin's first frame wants a smeared cell of every reel at once; they are made together
// (smeared side by side on worker threads) and must look exactly as those made one by one, one
// frame each. A cell its clip hides is not made at all.
TEST(MotionBlur, CellsSmearedTogetherInOneFrameLookAsThoseMadeOneByOne) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // Position is the lower left corner in world points; smear and opacity differ between cells so
    // that mixed-up results would show.
    struct Cell {
        const char* picture;
        float x, y;
        int smear;
        uint8_t opacity;
    };
    const Cell cells[] = {{"symbols/theme1/item11.png", 100, 300, 18, 255},
                          {"symbols/theme1/item12.png", 300, 300, 12, 255},
                          {"symbols/theme1/item15.png", 500, 250, 25, 200},
                          {"symbols/theme1/item17.png", 700, 330, 18, 255},   // partly clipped
                          {"symbols/theme1/item18.png", 900, 600, 18, 255}};  // hidden by its clip
    // Spans x 0 to 800 and y 200 to 500. The last cell starts at x 900, and as the smear only
    // stretches it vertically, no part of it can come into view.
    const eng::Rect clip(0, 200, 800, 300);
    // Draws the background and `cells` (by index) in one frame, under the clip.
    auto frame = [&](eng::sdl::SdlBackend& window, const std::vector<size_t>& which) {
        eng::Renderer& r = window.renderer();
        window.beginFrame();
        // Looked up anew on each call, because the two windows below each load their own pictures
        // and the reset between them drops the earlier ones.
        eng::Texture* back = eng::TextureCache::shared().addImage("loadingbg.png");
        ASSERT_NE(back, nullptr);
        eng::Quad b;
        b.texture = back;
        b.src = eng::Rect(0, 0, back->size().width, back->size().height);
        b.corners[0] = {0, 0};
        b.corners[1] = {1422, 0};
        b.corners[2] = {1422, 800};
        b.corners[3] = {0, 800};
        r.drawQuad(b);
        // Pushed after the background, which therefore fills the whole canvas while only the cells
        // are cut.
        r.pushClip(clip);
        for (size_t i : which) {
            const Cell& c = cells[i];
            eng::Texture* t = eng::TextureCache::shared().addImage(c.picture);
            ASSERT_NE(t, nullptr) << c.picture;
            const float w = t->size().width * 0.8f, h = t->size().height * 0.8f;
            eng::Quad q;
            q.texture = t;
            q.src = eng::Rect(0, 0, t->size().width, t->size().height);
            q.corners[0] = {c.x, c.y};
            q.corners[1] = {c.x + w, c.y};
            q.corners[2] = {c.x + w, c.y + h};
            q.corners[3] = {c.x, c.y + h};
            q.opacity = c.opacity;
            r.setMotionBlur(float(c.smear));
            r.drawQuad(q);
            r.setMotionBlur(0);
        }
        r.popClip();
        window.endFrame();
    };
    const std::vector<size_t> all{0, 1, 2, 3, 4};
    std::filesystem::create_directories(QUENVAR_SCREENSHOT_DIR);
    const std::string togetherFile = std::string(QUENVAR_SCREENSHOT_DIR) + "/smeared_together.png";
    const std::string oneByOneFile = std::string(QUENVAR_SCREENSHOT_DIR) + "/smeared_one_by_one.png";
    eng::sdl::WindowOptions options;
    options.design = eng::Size(kDesignWidth, kDesignHeight);
    options.hidden = true;
    {
        // Each window lives in its own block, so the first is gone, with whatever it kept, before
        // the second starts from nothing.
        auto window = std::make_unique<eng::sdl::SdlBackend>(options);
        ASSERT_TRUE(window->ok()) << window->error();
        eng::setBackend(window.get());
        eng::FileResolver::shared().setAssetRoot(QUENVAR_ASSETS_DIR);
        eng::FileResolver::shared().setSearchPaths({"gfx"});
        // An empty list draws just the background, which makes the next frame the first to want
        // any smeared cell.
        frame(*window, {});  // the pictures loaded, nothing smeared yet
        frame(*window, all);
        EXPECT_EQ(window->frameCost().smearedCells, 4u) << "the hidden cell is not made";
        ASSERT_TRUE(window->captureFrame(togetherFile));
        eng::resetProcess();
    }
    {
        auto window = std::make_unique<eng::sdl::SdlBackend>(options);
        ASSERT_TRUE(window->ok()) << window->error();
        eng::setBackend(window.get());
        eng::FileResolver::shared().setAssetRoot(QUENVAR_ASSETS_DIR);
        eng::FileResolver::shared().setSearchPaths({"gfx"});
        // The count runs on over the frames of a window: four frames add one cell each, and the
        // last, with the hidden cell, adds none.
        for (size_t i : all) frame(*window, {i});
        const size_t madeOneByOne = window->frameCost().smearedCells;
        EXPECT_EQ(madeOneByOne, 4u);
        // The same frame as the first window's, but put together from cells made earlier; an
        // unchanged count proves that none was made again for this capture.
        frame(*window, all);
        EXPECT_EQ(window->frameCost().smearedCells, madeOneByOne) << "all kept";
        ASSERT_TRUE(window->captureFrame(oneByOneFile));
        eng::resetProcess();
    }
    quenvar::test::ScreenImage together, oneByOne;
    ASSERT_TRUE(together.load(togetherFile));
    ASSERT_TRUE(oneByOne.load(oneByOneFile));
    // Compared exactly, since working side by side may change when a cell is made but not a single
    // pixel of it.
    int differing = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1422; ++x)
            if (!quenvar::test::near(together.at(x, y), oneByOne.at(x, y), 0) && ++differing <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") differs";
    EXPECT_EQ(differing, 0);
}

}  // namespace
