// The SDL backend draws a frame only where it differs from the one on screen: the rules of
// the comparison, and the real game screen through a spin drawn that way, pixel for pixel
// the same as drawn whole.
#include <SDL.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "FrameCapture.h"
#include "OffscreenWindowTest.h"
#include "ScreenImage.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/platform/sdl/SdlFrameList.h"
#include "engine/scene/BitmapFont.h"
#include "slot_GameSceneFixture.h"
#include "game/app/DesignSize.h"

namespace {

using eng::Rect;
using eng::sdl::DrawCommand;
using eng::sdl::FrameList;

DrawCommand quad(float x, float y, float w, float h, SDL_Texture* texture = nullptr) {
    DrawCommand c;
    c.texture = texture;
    c.corners[0] = {x, y + h};
    c.corners[1] = {x + w, y + h};
    c.corners[2] = {x + w, y};
    c.corners[3] = {x, y};
    c.src = Rect(0, 0, w, h);
    return c;
}

DrawCommand clip(float x, float y, float w, float h) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::PushClip;
    c.clip = Rect(x, y, w, h);
    return c;
}

DrawCommand pop() {
    DrawCommand c;
    c.kind = DrawCommand::Kind::PopClip;
    return c;
}

TEST(SdlFrameList, ChangedAreaCoversWhatMovedOrFallsBackToTheWholeCanvas) {
    const Rect whole(0, 0, 1422, 800);
    const FrameList base = {quad(0, 0, 1422, 800), clip(100, 100, 400, 300), quad(120, 120, 50, 50), pop(),
                            quad(1000, 600, 100, 40)};
    struct Case {
        const char* what;
        FrameList next;
        Rect expected;
    };
    FrameList moved = base;
    moved[2] = quad(130, 125, 50, 50);  // inside the clip: old and new place
    FrameList leftClip = base;
    leftClip[2] = quad(60, 120, 50, 50);  // partly out of the clip: only the part inside shows
    FrameList tinted = base;
    tinted[4].color = eng::colors::red;
    FrameList faded = base;
    faded[4].opacity = 128;
    FrameList clipMoved = base;
    clipMoved[1] = clip(100, 90, 400, 300);
    FrameList longer = base;
    longer.push_back(quad(5, 5, 10, 10));
    FrameList kinds = base;
    kinds[3] = quad(0, 0, 1, 1);
    FrameList retextured = base;
    retextured[0].texture = reinterpret_cast<SDL_Texture*>(&retextured);
    FrameList retexted = base;
    retexted[4].textHash = 42;
    const Case cases[] = {
        {"nothing changed", base, Rect()},
        {"a quad moved", moved, Rect(120, 120, 60, 55)},
        {"a quad moved out of its clip", leftClip, Rect(100, 120, 70, 50)},
        {"a tint changed", tinted, Rect(1000, 600, 100, 40)},
        {"an opacity changed", faded, Rect(1000, 600, 100, 40)},
        {"a text changed", retexted, Rect(1000, 600, 100, 40)},
        {"another picture", retextured, whole},
        {"a clip moved", clipMoved, whole},
        {"one quad more", longer, whole},
        {"a clip became a quad", kinds, whole},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::sdl::changedArea(base, c.next, whole), c.expected) << c.what;
}

TEST(SdlFrameList, PixelAreaRoundsOutwardWithAMarginInsideTheCanvas) {
    const Rect whole(0, 0, 1422, 800);
    EXPECT_EQ(eng::sdl::pixelArea(Rect(10.4f, 20.6f, 5.2f, 3.0f), whole), Rect(9, 19, 8, 6));
    EXPECT_EQ(eng::sdl::pixelArea(Rect(-5, 790, 30, 30), whole), Rect(0, 789, 26, 11));
    EXPECT_EQ(eng::sdl::pixelArea(Rect(), whole), Rect());
    EXPECT_EQ(eng::sdl::pixelArea(Rect(2000, 10, 5, 5), whole), Rect());
}

class SdlFrames : public quenvar::test::OffscreenWindowTest<quenvar::test::SlotScreenTest> {
protected:
    // A frame without time passing (the scene stays as it is), captured.
    quenvar::test::ScreenImage still(const std::string& name) {
        return quenvar::test::captureFrame(name, [] { eng::Director::shared().stepFrame(0.0f); });
    }
};

// Compares a capture of the canvas as drawn in parts with the same frame drawn whole.
void expectSamePixels(const quenvar::test::ScreenImage& parts, const quenvar::test::ScreenImage& whole) {
    ASSERT_EQ(parts.width(), whole.width());
    ASSERT_EQ(parts.height(), whole.height());
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            const quenvar::test::Rgb a = parts.at(x, y), b = whole.at(x, y);
            if ((a.r != b.r || a.g != b.g || a.b != b.b) && ++differing <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") differs";
        }
    EXPECT_EQ(differing, 0);
}

// A picture sliding and turning over a background: every frame is drawn only around it and
// only that part is presented, and no trace of where it was stays behind, on the canvas or in
// the window.
TEST_F(SdlFrames, AMovingPictureLeavesNoTrailWhenOnlyItsAreaIsDrawn) {
    eng::Scene* scene = eng::Scene::create();
    eng::Sprite* back = eng::Sprite::create("loadingbg.png");
    back->setPosition(711, 400);
    scene->addChild(back);
    eng::Sprite* coin = eng::Sprite::create("coins_icon.png");
    scene->addChild(coin);
    eng::Director::shared().runWithScene(scene);
    step.frames(2);
    const size_t partial = window->framesPartial(), presented = window->partialPresents();
    for (int i = 0; i < 40; ++i) {
        coin->setPosition(200.0f + 13.7f * float(i), 300.0f + 4.3f * float(i));
        coin->setRotation(7.0f * float(i));
        step.frames(1);
    }
    EXPECT_EQ(window->framesPartial(), partial + 40);
    EXPECT_EQ(window->partialPresents(), presented + 40) << "only the changed part goes to the window";
    const quenvar::test::ScreenImage parts = still("moving_in_parts");
    // The window got only those parts each time, and holds the whole canvas all the same.
    SDL_Surface* shown = SDL_GetWindowSurface(window->window());
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->w, parts.width());
    ASSERT_EQ(shown->h, parts.height());
    ASSERT_EQ(shown->format->BytesPerPixel, 4);
    int differing = 0;
    for (int y = 0; y < shown->h; ++y)
        for (int x = 0; x < shown->w; ++x) {
            const auto* row = static_cast<const uint8_t*>(shown->pixels) + size_t(y) * size_t(shown->pitch);
            uint32_t pixel = 0;
            std::memcpy(&pixel, row + size_t(x) * 4, 4);
            uint8_t r = 0, g = 0, b = 0;
            SDL_GetRGB(pixel, shown->format, &r, &g, &b);
            const quenvar::test::Rgb want = parts.at(x, y);
            if ((r != want.r || g != want.g || b != want.b) && ++differing <= 3)
                ADD_FAILURE() << "window pixel (" << x << ", " << y << ") is not the canvas'";
        }
    EXPECT_EQ(differing, 0);
    window->redrawWhole();
    expectSamePixels(parts, still("moving_whole"));
}

TEST_F(SdlFrames, ASpinDrawnInPartsEndsPixelForPixelAsDrawnWhole) {
    openGame([](gameData* d) { d->score = 5000; });
    randoms = {0, 0, 0, 5, 7};
    game->button_spin(nullptr);
    step.frames(30);  // the reels turn: frames drawn where they changed
    const size_t partialMidSpin = window->framesPartial();
    finishSpin();
    step.seconds(0.5);
    EXPECT_GT(partialMidSpin, 0u);

    const size_t unchanged = window->framesUnchanged();
    const quenvar::test::ScreenImage parts = still("frames_in_parts");
    EXPECT_EQ(window->framesUnchanged(), unchanged + 1) << "a frame where nothing changed is not drawn";
    window->redrawWhole();
    expectSamePixels(parts, still("frames_whole"));
}

}  // namespace
