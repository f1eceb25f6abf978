// Nodes kept as pictures: which pixels of a layer a copy may take, and the SDL backend drawing
// such a node over a changing background, under the software and the OpenGL renderer, pixel
// for pixel as the same frames drawn without the picture, while the picture is drawn again only
// when something under the node draws differently.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrameCapture.h"
#include "OffscreenWindowTest.h"
#include "ScreenImage.h"
#include "engine/base/ProcessReset.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/platform/sdl/SdlCachedLayers.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileResolver.h"
#include "engine/runtime/TextureCache.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/DesignSize.h"
#include "slot_GameSceneFixture.h"

namespace {

using eng::Rect;
using eng::sdl::DrawCommand;

SDL_Texture* const kOpaquePicture = reinterpret_cast<SDL_Texture*>(uintptr_t(0x10));
SDL_Texture* const kClearPicture = reinterpret_cast<SDL_Texture*>(uintptr_t(0x20));

// An upright quad in canvas space (y down) with its top-left corner at (x, y).
DrawCommand quad(float x, float y, float w, float h, SDL_Texture* texture) {
    DrawCommand c;
    c.texture = texture;
    c.corners[0] = {x, y + h};
    c.corners[1] = {x + w, y + h};
    c.corners[2] = {x + w, y};
    c.corners[3] = {x, y};
    c.src = Rect(0, 0, w, h);
    return c;
}

std::vector<Rect> partsOf(const std::vector<DrawCommand>& commands) {
    return eng::sdl::opaqueParts(commands.data(), commands.data() + commands.size(), Rect(0, 0, 1422, 800),
                                 [](SDL_Texture* t) { return t == kOpaquePicture; });
}

TEST(SdlCachedLayers, OpaquePartsAreThePixelsSurelyFilledInsideTheirClips) {
    DrawCommand faded = quad(10, 10, 100, 50, kOpaquePicture);
    faded.opacity = 254;
    DrawCommand smeared = quad(10, 10, 100, 50, kOpaquePicture);
    smeared.smear = 6;
    DrawCommand turned = quad(10, 10, 100, 50, kOpaquePicture);
    turned.corners[1] = {110, 70};  // sheared off upright
    DrawCommand mirrored = quad(10, 10, 100, 50, kOpaquePicture);
    std::swap(mirrored.corners[0], mirrored.corners[1]);
    std::swap(mirrored.corners[2], mirrored.corners[3]);
    DrawCommand pushClip;
    pushClip.kind = DrawCommand::Kind::PushClip;
    pushClip.clip = Rect(50.4f, 0, 1000, 30.6f);
    DrawCommand popClip;
    popClip.kind = DrawCommand::Kind::PopClip;
    struct Case {
        const char* what;
        std::vector<DrawCommand> commands;
        std::vector<Rect> parts;
    };
    const Case cases[] = {
        {"an opaque picture on whole pixels", {quad(10, 10, 100, 50, kOpaquePicture)}, {Rect(10, 10, 100, 50)}},
        {"flat colour", {quad(10, 10, 100, 50, nullptr)}, {Rect(10, 10, 100, 50)}},
        {"between pixels: one inside its edges", {quad(10.5f, 10.25f, 100, 50, kOpaquePicture)},
         {Rect(12, 12, 97, 47)}},
        {"a picture with clear pixels", {quad(10, 10, 100, 50, kClearPicture)}, {}},
        {"less than full opacity", {faded}, {}},
        {"smeared", {smeared}, {}},
        {"not upright", {turned}, {}},
        {"mirrored", {mirrored}, {}},
        {"off the canvas' edge", {quad(-20, 790, 100, 50, kOpaquePicture)}, {Rect(0, 790, 80, 10)}},
        {"inside a clip, and out of it again",
         {pushClip, quad(10, 10, 100, 50, kOpaquePicture), popClip, quad(10, 100, 20, 20, kOpaquePicture)},
         {Rect(50, 10, 60, 21), Rect(10, 100, 20, 20)}},
        {"one inside another is left out",
         {quad(0, 0, 1422, 90, kOpaquePicture), quad(200, 20, 40, 40, nullptr), quad(1400, 80, 40, 40, nullptr)},
         {Rect(0, 0, 1422, 90), Rect(1400, 80, 22, 40)}},
    };
    for (const Case& c : cases) EXPECT_EQ(partsOf(c.commands), c.parts) << c.what;
}

TEST(SdlCachedLayers, AQuadCountsAsCoveredOnlyWhenAllItCanTouchLiesInsideAPart) {
    const std::vector<Rect> parts = {Rect(0, 0, 1422, 90), Rect(0, 663, 1422, 137)};
    EXPECT_TRUE(eng::sdl::insideAny(eng::sdl::touchedPixels(quad(0, 0, 1422, 90, nullptr)), parts));
    EXPECT_TRUE(eng::sdl::insideAny(eng::sdl::touchedPixels(quad(10.5f, 3.2f, 145, 80, nullptr)), parts));
    // Off whole pixels a renderer may touch the pixel beyond the edge: (0.5, ...) may reach x = -1.
    EXPECT_FALSE(eng::sdl::insideAny(eng::sdl::touchedPixels(quad(0.5f, 3, 145, 80, nullptr)), parts));
    EXPECT_FALSE(eng::sdl::insideAny(eng::sdl::touchedPixels(quad(10, 60, 40, 40, nullptr)), parts));
    DrawCommand smeared = quad(10, 50, 40, 30, nullptr);
    smeared.smear = 40;  // its copies reach below the bar
    EXPECT_FALSE(eng::sdl::insideAny(eng::sdl::touchedPixels(smeared), parts));
}

// A screen like the game's: a background that changes picture, a node kept as a picture with an
// opaque bar (on whole pixels), a second bar between pixels, translucent pictures on the bars
// and one hanging over the background, a half-transparent picture, a turned one, a bitmap-font
// label; and a picture above the node that moves every frame.
struct Screen {
    eng::Sprite* back = nullptr;
    eng::Node* panels = nullptr;
    eng::Sprite* bottomBar = nullptr;
    eng::Sprite* button = nullptr;
    eng::Sprite* hanging = nullptr;
    eng::Sprite* faded = nullptr;
    eng::BitmapLabel* label = nullptr;
    eng::Sprite* above = nullptr;
    int backFrame = 0;

    Screen() {
        // The background's pictures loaded first: a picture coming in later makes the backend
        // draw everything again, its kept pictures too (a texture may stand for another picture).
        for (int i = 0; i < 4; ++i) eng::TextureCache::shared().addImage("main/back_0000" + std::to_string(i) + ".jpg");
        eng::Scene* scene = eng::Scene::create();
        back = eng::Sprite::create("main/back_00000.jpg");
        back->setPosition(711, 400);
        scene->addChild(back);
        panels = eng::Node::create();
        panels->setCachedAsPicture(true);
        scene->addChild(panels);
        add(panels, "upper_back.png", 711, 800 - 45);
        bottomBar = add(panels, "bottom_back.png", 711.4f, 68.8f);
        button = add(panels, "lobby_button_01.png", 90, 760);
        hanging = add(panels, "coins_icon.png", 400, 710);  // across the top bar's lower edge
        faded = add(panels, "buy_coins_011.png", 600.5f, 60);
        faded->setOpacity(128);
        add(panels, "info_button_01.png", 1300, 40)->setRotation(30);
        label = eng::BitmapLabel::create("12345", "fonts/font.fnt", 0, eng::HAlign::Left, eng::Vec2());
        label->setPosition(900, 750);
        label->setScale(0.8f);
        panels->addChild(label);
        above = add(scene, "symbols/theme1/item11.png", 300, 400);
        eng::Director::shared().runWithScene(scene);
    }

    static eng::Sprite* add(eng::Node* parent, const char* file, float x, float y) {
        eng::Sprite* s = eng::Sprite::create(file);
        s->setPosition(x, y);
        parent->addChild(s);
        return s;
    }

    // One frame: the picture above moves; with `newBackground` the background turns a frame.
    void frame(bool newBackground) {
        if (newBackground) {
            backFrame = (backFrame + 1) % 4;
            back->setPicture("main/back_0000" + std::to_string(backFrame) + ".jpg");
        }
        above->setPosition(above->position() + eng::Vec2(17.3f, 9.1f));
        eng::Director::shared().stepFrame(1.0f / 60.0f);
    }
};

struct Change {
    const char* what;
    std::function<void(Screen&)> apply;
};

const std::vector<Change>& changes() {
    static const std::vector<Change> list = {
        {"nothing under the node", [](Screen&) {}},
        {"a picture moved", [](Screen& s) { s.button->setPosition(s.button->position() + eng::Vec2(13.3f, -2)); }},
        {"an opacity", [](Screen& s) { s.hanging->setOpacity(90); }},
        {"a picture hidden", [](Screen& s) { s.faded->setVisible(false); }},
        {"a child removed", [](Screen& s) { s.hanging->removeFromParent(); }},
        {"a child added between pixels",
         [](Screen& s) { Screen::add(s.panels, "coins_back.png", 250.25f, 40.6f); }},
        {"a label's text", [](Screen& s) { s.label->setString("987"); }},
        {"a bar's picture", [](Screen& s) { s.bottomBar->setPicture("upper_back.png"); }},
        {"the node moved", [](Screen& s) { s.panels->setPosition(0, -5.5f); }},
        {"the node half transparent", [](Screen& s) { s.panels->setOpacity(200); }},
        {"the node opaque again", [](Screen& s) { s.panels->setOpacity(255); }},
        {"the node hidden", [](Screen& s) { s.panels->setVisible(false); }},
        {"the node shown again", [](Screen& s) { s.panels->setVisible(true); }},
    };
    return list;
}

class SdlCachedLayerFrames : public ::testing::TestWithParam<const char*> {
protected:
    std::unique_ptr<eng::sdl::SdlBackend> window;

    void SetUp() override {
#ifdef QUENVAR_SANITIZED_BUILD
        if (std::string(GetParam()) == "opengl") GTEST_SKIP() << "OpenGL runs in the plain builds only";
#endif
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", GetParam(), 1);
        eng::sdl::WindowOptions options;
        options.design = eng::Size(kDesignWidth, kDesignHeight);
        options.hidden = true;
        window = std::make_unique<eng::sdl::SdlBackend>(options);
        if (!window->ok()) GTEST_SKIP() << GetParam() << ": " << window->error();
        eng::setBackend(window.get());
        findArt();
        std::filesystem::create_directories(QUENVAR_SCREENSHOT_DIR);
    }

    static void findArt() {
        eng::FileResolver::shared().setAssetRoot(QUENVAR_ASSETS_DIR);
        eng::FileResolver::shared().setSearchPaths({"ads1", "gfx", "fonts"});
    }

    void TearDown() override {
        eng::BitmapFont::clearCache();
        eng::resetProcess();  // the pictures go while the window's renderer exists
        window.reset();
    }

    quenvar::test::ScreenImage capture(const std::string& name) {
        const std::string path = std::string(QUENVAR_SCREENSHOT_DIR) + "/layers_" + GetParam() + "_" + name + ".png";
        EXPECT_TRUE(window->captureFrame(path));
        quenvar::test::ScreenImage image;
        EXPECT_TRUE(image.load(path)) << path;
        return image;
    }

    // What the frames of one change did with the node's picture.
    struct Counts {
        size_t drawn = 0;              // times the picture was drawn in the change's frame
        size_t copied = 0;             // quads its copies stood for in that frame
        size_t drawnTurning = 0;       // times it was drawn while only the background turned
    };

    // The frames of every change in turn: the change in a frame of its own (the background
    // still), then two frames where only the background turns. A capture after each.
    std::vector<quenvar::test::ScreenImage> play(bool cached, std::vector<Counts>* counts = nullptr) {
        window->setCachedLayers(cached);
        std::vector<quenvar::test::ScreenImage> shots;
        Screen screen;
        screen.frame(false);
        for (size_t i = 0; i < changes().size(); ++i) {
            Counts n;
            const size_t drawn = window->layerPicturesDrawn(), copied = window->quadsCopiedFromLayers();
            changes()[i].apply(screen);
            screen.frame(false);
            n.drawn = window->layerPicturesDrawn() - drawn;
            n.copied = window->quadsCopiedFromLayers() - copied;
            if (changes()[i].what == std::string("the node hidden")) {
                EXPECT_EQ(window->cachedLayers(), 0u) << "a node not drawn lets go of its picture";
            }
            shots.push_back(capture((cached ? "cached_" : "drawn_") + std::to_string(i) + "a"));
            const size_t turning = window->layerPicturesDrawn();
            screen.frame(true);
            screen.frame(true);
            n.drawnTurning = window->layerPicturesDrawn() - turning;
            shots.push_back(capture((cached ? "cached_" : "drawn_") + std::to_string(i) + "b"));
            if (counts) counts->push_back(n);
        }
        eng::BitmapFont::clearCache();
        eng::resetProcess();
        eng::Director::shared().setDesignResolution(eng::Size(kDesignWidth, kDesignHeight),
                                                    eng::ResolutionPolicy::ExactFit);
        eng::setBackend(window.get());
        findArt();
        return shots;
    }
};

TEST_P(SdlCachedLayerFrames, ANodeKeptAsAPictureDrawsTheSamePixelsAndIsDrawnAgainOnlyWhenItChanges) {
    std::vector<Counts> counts;
    const std::vector<quenvar::test::ScreenImage> cached = play(true, &counts);
    ASSERT_EQ(counts.size(), changes().size());
    for (size_t i = 0; i < changes().size(); ++i) {
        const std::string what = changes()[i].what;
        const bool same = what == "nothing under the node" || what == "the node hidden";
        EXPECT_EQ(counts[i].drawn, same ? 0u : 1u) << what;
        EXPECT_EQ(counts[i].drawnTurning, 0u) << what << ": only the background turned";
        const bool noOpaquePart = what == "the node half transparent" || what == "the node hidden";
        if (noOpaquePart) {
            EXPECT_EQ(counts[i].copied, 0u) << what;
        } else {
            EXPECT_GT(counts[i].copied, 0u) << what << ": quads on the opaque bars come with the copies";
        }
    }

    const size_t drawnBefore = window->layerPicturesDrawn();
    const std::vector<quenvar::test::ScreenImage> drawn = play(false);
    EXPECT_EQ(window->layerPicturesDrawn(), drawnBefore) << "turned off, no picture is drawn";
    ASSERT_EQ(cached.size(), drawn.size());
    for (size_t k = 0; k < cached.size(); ++k) {
        int differing = 0;
        for (int y = 0; y < drawn[k].height(); ++y)
            for (int x = 0; x < drawn[k].width(); ++x)
                if (!quenvar::test::near(cached[k].at(x, y), drawn[k].at(x, y), 0) && ++differing <= 3)
                    ADD_FAILURE() << changes()[k / 2].what << (k % 2 ? ", background turned" : "") << ": pixel ("
                                  << x << ", " << y << ") differs";
        EXPECT_EQ(differing, 0) << changes()[k / 2].what;
    }
}

void expectSamePixels(const quenvar::test::ScreenImage& a, const quenvar::test::ScreenImage& b, const std::string& when) {
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!quenvar::test::near(a.at(x, y), b.at(x, y), 0) && ++differing <= 3)
                ADD_FAILURE() << when << ": pixel (" << x << ", " << y << ") differs";
    EXPECT_EQ(differing, 0) << when;
}

using SdlCachedGameScreen = quenvar::test::OffscreenWindowTest<quenvar::test::SlotScreenTest>;

// The slot machine's panels are one node kept as a picture. Through a spin (the background
// turning, the reels smeared, the labels changing when it starts and pays) every frame shows
// what the same frame drawn without the picture shows.
TEST_F(SdlCachedGameScreen, ThePanelsAreOnePictureAndASpinShowsTheSamePixelsAsWithout) {
    openGame([](gameData* d) { d->score = 5000; });
    EXPECT_EQ(window->cachedLayers(), 1u);
    auto compare = [&](const std::string& name) {
        auto still = [] { eng::Director::shared().stepFrame(0.0f); };
        const quenvar::test::ScreenImage cached = quenvar::test::captureFrame("layers_game_" + name, still);
        window->setCachedLayers(false);
        const quenvar::test::ScreenImage drawn = quenvar::test::captureFrame("layers_game_" + name + "_drawn", still);
        window->setCachedLayers(true);
        expectSamePixels(cached, drawn, name);
    };
    compare("idle");
    randoms = {0, 0, 0, 5, 7};
    game->button_spin(nullptr);
    for (int i = 0; i < 4; ++i) {
        const size_t copied = window->quadsCopiedFromLayers();
        step.frames(9);  // the background turns about once every four frames
        EXPECT_GT(window->quadsCopiedFromLayers(), copied) << "the panels come as copies";
        compare("spinning_" + std::to_string(i));
    }
    finishSpin();
    step.seconds(0.5);
    compare("paid");
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlCachedLayerFrames, ::testing::Values("software", "opengl"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
