// Screenshots of the real screens drawn by the SDL backend (offscreen video driver, software
// renderer), checked for what their layouts must show: the splash screen's pictures, the reel
// symbols of a scripted spin in the reel windows' cells, the coin label's digits, the award
// popup and the gamble popup, the gamble's words above its cards, the plate under the messages
// that float over the reels, and a shared picture's caption.
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "FrameCapture.h"
#include "OffscreenWindowTest.h"
#include "ScreenImage.h"
#include "app/SplashScene.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/runtime/ScreenCapture.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/ImageButton.h"
#include "popup_helpers.h"
#include "slot_GameSceneFixture.h"
#include "slot/WinShow.h"
#include "symbol_palette.h"
#include "game/app/DesignSize.h"

namespace {

using namespace quenvar::test;

class SdlScreens : public quenvar::test::OffscreenWindowTest<SlotScreenTest> {
protected:
    // Draws one more frame and captures it through the engine's capture request.
    ScreenImage shoot(const std::string& name) {
        return captureFrame(name, [this] { step.frames(1); });
    }

    static ScreenImage picture(const std::string& name) {
        ScreenImage image;
        const std::string path = eng::FileResolver::shared().fullPathFor(name);
        EXPECT_TRUE(image.load(path)) << name;
        return image;
    }

    // How well the sprite's picture shows where the node says it is (centre and scale in the world).
    static double shownWhereItIs(const ScreenImage& shot, eng::Sprite* sprite) {
        const eng::Size s = sprite->contentSize();
        const eng::Vec2 centre = sprite->convertToWorldSpace({s.width / 2, s.height / 2});
        const eng::Transform t = sprite->nodeToWorldTransform();
        return pictureMatch(shot, picture(sprite->file()), centre.x, 800 - centre.y, std::sqrt(t.a * t.a + t.b * t.b));
    }

    // A rectangle of a node's own space in world points.
    static eng::Rect worldBox(const eng::Node* node, const eng::Rect& local) {
        const eng::Vec2 a = node->convertToWorldSpace(local.origin);
        const eng::Vec2 b = node->convertToWorldSpace({local.maxX(), local.maxY()});
        return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
    static bool contains(const eng::Rect& outer, const eng::Rect& inner) {
        return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
               inner.maxY() <= outer.maxY();
    }

    static std::vector<Rgb> symbolColours() {
        std::vector<Rgb> out;
        for (const auto& c : quenvar::artpack::kSymbolPalette) out.push_back({c.r, c.g, c.b});
        return out;
    }
};

TEST_F(SdlScreens, SplashScreenShowsItsBackgroundAndTheLoadingBar) {
    eng::Director::shared().runWithScene(SplashScene::scene());
    step.frames(1);
    const ScreenImage shot = shoot("splash");
    // The background covers the whole 1422 x 800 layout; the loading bar sits with its
    // top-left corner at (711 - 139, 565), over the background.
    EXPECT_GT(pictureMatch(shot, picture("loadingbg.png"), 711, 400, 1.0), 0.95);
    const ScreenImage bar = picture("loading1.png");
    EXPECT_GT(pictureMatch(shot, bar, 572 + bar.width() / 2.0, 565 + bar.height() / 2.0, 1.0), 0.9);
    // Not where a flipped y axis would put it.
    EXPECT_LT(pictureMatch(shot, bar, 572 + bar.width() / 2.0, 800 - 565 - bar.height() / 2.0, 1.0), 0.5);
}

TEST_F(SdlScreens, SlotMachineAfterAWinningSpinShowsTheStopsAndTheBalance) {
    openGame([](gameData* d) { d->score = 5000; });
    // Targets 0, 0, 0, 5, 7: stops 11, 11, 11, 4, 6 on strips in id order.
    randoms = {0, 0, 0, 5, 7};
    game->button_spin(nullptr);
    const double afterStake = state()->score;
    finishSpin();
    step.seconds(0.2);
    ASSERT_FALSE(game->popupOpen);
    ASSERT_GT(state()->score, afterStake) << "the scripted stops must win (three GEMs and three SEVENs)";
    const ScreenImage shot = shoot("slot_after_win");

    // Reel i's window starts at engine (103 + 204 i, 133); each symbol sits at the middle of
    // the 400-wide window, rows 191 apart: bottom, middle and top at canvas y 572, 381, 190.
    const std::array<int, 5> stops = {11, 11, 11, 4, 6};
    const std::vector<Rgb> palette = symbolColours();
    for (int reel = 0; reel < 5; ++reel) {
        const int x = 303 + 204 * reel;
        const int stop = stops[size_t(reel)];
        EXPECT_EQ(dominantColour(shot, x, 572, 25, palette), stop) << "bottom row, reel " << reel;
        EXPECT_EQ(dominantColour(shot, x, 381, 25, palette), (stop + 11) % 12) << "middle row, reel " << reel;
        EXPECT_EQ(dominantColour(shot, x, 190, 25, palette), (stop + 10) % 12) << "top row, reel " << reel;
    }
    // Above the top row and below the bottom row the windows clip the strip: no symbol there.
    EXPECT_EQ(dominantColour(shot, 303, 800 - 133 - 575 - 40, 10, palette), -1);

    // The coin label (centre (344, 37)) shows the balance: its glyphs match the same text
    // drawn alone by the same font at the same place, and not a different number.
    char balance[32];
    std::snprintf(balance, sizeof balance, "%.0f", state()->score);
    ASSERT_EQ(game->coinLabel->string(), balance);
    const int bx = 344 - 120, by = 37 - 30, bw = 240, bh = 60;
    const auto onScreen = brightMask(shot, bx, by, bw, bh, 200);
    const float labelScale = game->coinLabel->scale();
    const eng::Color3B labelColour = game->coinLabel->color();
    const int score = int(state()->score);
    // (Drawing alone replaces the game screen: nothing of it is used below this line.)
    auto drawnAlone = [&](const std::string& text) {
        eng::Scene* scene = eng::Scene::create();
        eng::BitmapLabel* label = eng::BitmapLabel::create(text, "fonts/font.fnt");
        label->setPosition(344, 800 - 37);
        label->setScale(labelScale);
        label->setColor(labelColour);
        scene->addChild(label);
        eng::Director::shared().replaceScene(scene);
        step.frames(1);
        return brightMask(shoot("coin_label_" + text), bx, by, bw, bh, 200);
    };
    game = nullptr;
    const double same = overlap(onScreen, drawnAlone(balance));
    const double other = overlap(onScreen, drawnAlone(std::to_string(score + 1111)));
    EXPECT_GT(same, 0.8);
    EXPECT_LT(other, same - 0.15);
}

TEST_F(SdlScreens, AwardPopupShowsItsBannerAndCollectButton) {
    openGame();
    ExitLayer* popup = ExitLayer::create();
    popup->getPopUpLayer(game, 2, 1500, 10, 3);
    presentOver(game, popup);
    step.seconds(1.2);  // past the zoom-in
    // The celebration (burst and coins) is drawn over the popup; this checks the popup's own
    // placement, so it is shot without it.
    for (eng::Node* child : game->children())
        if (dynamic_cast<WinShow*>(child)) child->setVisible(false);
    const ScreenImage shot = shoot("award_popup");
    const auto banner = picturesShowing(popup, "big_win.png");
    ASSERT_EQ(banner.size(), 1u);
    EXPECT_GT(shownWhereItIs(shot, banner[0]), 0.8);
    // The collect button's picture: top-left (456, 570) unscaled, drawn at scale 0.8 about its centre.
    eng::ImageButton* collect = buttonShowing(popup, "collect_button_01.png");
    ASSERT_NE(collect, nullptr);
    const ScreenImage button = picture("collect_button_01.png");
    EXPECT_GT(pictureMatch(shot, button, 456 + button.width() / 2.0, 570 + button.height() / 2.0, 0.8), 0.8);
}

// The turning symbols show only through each reel's drum: the cabinet's bezel above and below
// the drums stays as the background paints it through the whole spin (the symbols once slid
// over it and over the bottom panel's edge).
TEST_F(SdlScreens, TurningSymbolsStayInsideTheirDrums) {
    openGame([](gameData* d) { d->score = 5000; });
    // The cabinet is painted over every background picture alike, the turning ones too.
    const ScreenImage painted = shoot("reels_still");
    randoms = {0, 3, 6, 9, 1};
    game->button_spin(nullptr);
    int shots = 0;
    for (int frame = 6; frame < 120; frame += 6) {
        step.frames(6);
        if (!game->isSpinning) break;
        const ScreenImage shot = shoot("reels_turning");
        ++shots;
        int covered = 0;
        std::string where;
        for (int reel = 0; reel < 5; ++reel) {
            for (int dx = -60; dx <= 60; dx += 10) {
                const int x = 303 + 204 * reel + dx;
                for (int y : {93, 95, 97, 661, 662}) {  // the drums run from y 100 to 660
                    if (near(shot.at(x, y), painted.at(x, y), 24)) continue;
                    ++covered;
                    if (where.size() < 80) where += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            }
        }
        EXPECT_EQ(covered, 0) << "frame " << frame << ": the bezel is covered at" << where;
    }
    EXPECT_GE(shots, 8) << "frames of the spin looked at";
}

TEST_F(SdlScreens, GamblePopupShowsTheOpenCardAndFourFaceDownCards) {
    openGame([](gameData* d) { d->score = 5000; });
    randoms = {5};  // the open card: deck position 5, the seven of spades
    game->button_gamble(nullptr);
    const auto popups = popupsOf(game);
    ASSERT_EQ(popups.size(), 1u);
    step.seconds(1.2);
    const ScreenImage shot = shoot("gamble_popup");
    const auto open = picturesShowing(popups[0], "videopoker/c17.png");
    const auto buttons = buttonsIn(popups[0]);
    int faceDown = 0;
    for (eng::ImageButton* b : buttons) {
        if (b->normalImage() == nullptr || b->normalImage()->file() != "videopoker/cardback1.png") continue;
        ++faceDown;
        EXPECT_GT(shownWhereItIs(shot, b->normalImage()), 0.8) << "face-down card " << faceDown;
    }
    EXPECT_EQ(faceDown, 4);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_GT(shownWhereItIs(shot, open[0]), 0.8);
}

TEST_F(SdlScreens, GambleWordsSitOnAPlateBelowTheCardsAndCoinsAddedCoversYouWin) {
    openGame([](gameData* d) { d->score = 5000; });
    randoms = {0};  // the open card: the two of spades
    game->button_gamble(nullptr);
    const auto popups = popupsOf(game);
    ASSERT_EQ(popups.size(), 1u);
    ExitLayer* gamble = popups[0];
    step.seconds(0.5);
    std::vector<eng::ImageButton*> faceDown = buttonsShowing(gamble, "videopoker/cardback1.png");
    ASSERT_EQ(faceDown.size(), 4u);
    randoms = {5};  // the turned card: the seven of spades, a win
    gamble->cardClicked(faceDown[1]);
    step.frames(1);
    shoot("gamble_result");

    eng::BitmapLabel* result = nullptr;
    std::vector<eng::TextLabel*> bubbles;
    for (eng::Node* child : gamble->children()) {
        if (auto* l = dynamic_cast<eng::BitmapLabel*>(child); l && l->string() == "You Win!") result = l;
    }
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->hasBacking());
    const eng::Rect plate = worldBox(result, result->backingBounds());
    // On the screen: the words' white stands inside the plate with the same room above and
    // below, clear of its border, and the plate is whole, the table showing through it nowhere.
    {
        const ScreenImage shot = shoot("gamble_result_plate");
        const int left = int(std::lround(plate.minX())), right = int(std::lround(plate.maxX()));
        const int top = int(std::lround(800 - plate.maxY())), bottom = int(std::lround(800 - plate.minY()));
        int inkTop = -1, inkBottom = -1;
        for (int y = top - 6; y <= bottom + 6; ++y)  // the cards' white ends 10 points above
            for (int x = left; x <= right; ++x) {
                const Rgb c = shot.at(x, y);
                if (c.r < 200 || c.g < 200 || c.b < 200) continue;
                if (inkTop < 0) inkTop = y;
                inkBottom = y;
            }
        ASSERT_GE(inkTop, 0) << "no white words near the plate";
        const int above = inkTop - top, below = bottom - inkBottom;
        EXPECT_GE(above, 6) << "\"You Win!\" reaches the plate's top edge at y " << top;
        EXPECT_GE(below, 6) << "\"You Win!\" reaches the plate's bottom edge at y " << bottom;
        EXPECT_LE(std::abs(above - below), 4) << "room above the words " << above << ", below " << below;
        const Rgb table = shot.at(left - 12, (top + bottom) / 2);
        const int corner = 16;  // the plate's rounded corners, scaled, and their edge
        int seams = 0;
        for (int y = top + 4; y <= bottom - 4; ++y)
            for (int x = left + 4; x <= right - 4; ++x) {
                const bool inCorner = (x < left + corner || x > right - corner) && (y < top + corner || y > bottom - corner);
                if (!inCorner && near(shot.at(x, y), table, 16)) ++seams;
            }
        EXPECT_EQ(seams, 0) << "pixels of the table's green inside the plate";
    }
    // Every card's drawn picture (its lowest row with any paint) ends above the plate, with room.
    std::vector<eng::Sprite*> cards = picturesShowing(gamble, "videopoker/c12.png");
    for (eng::ImageButton* b : buttonsIn(gamble))
        if (b->normalImage() && b->normalImage()->file().rfind("videopoker/", 0) == 0) cards.push_back(b->normalImage());
    ASSERT_EQ(cards.size(), 5u);
    for (eng::Sprite* card : cards) {
        const ScreenImage art = picture(card->file());
        int lowest = -1;
        for (int y = art.height() - 1; y >= 0 && lowest < 0; --y)
            for (int x = 0; x < art.width(); ++x)
                if (art.alphaAt(x, y) > 0) {
                    lowest = y;
                    break;
                }
        ASSERT_GE(lowest, 0) << card->file();
        const float bottom = card->convertToWorldSpace({0, card->contentSize().height - float(lowest + 1)}).y;
        EXPECT_GT(bottom, plate.maxY() + 4) << card->file() << " reaches down to the plate of \"You Win!\"";
    }

    // Collecting floats "Coins added!" up from the middle: its own plate hides "You Win!" as
    // it starts, so the two words never show one over the other.
    gamble->gambleCollect(gamble->collectButton);
    for (eng::Node* child : gamble->children())
        if (auto* l = dynamic_cast<eng::TextLabel*>(child); l && l->string() == "Coins added!") bubbles.push_back(l);
    ASSERT_EQ(bubbles.size(), 1u);
    ASSERT_TRUE(bubbles[0]->hasBacking());
    const eng::Rect bubble = worldBox(bubbles[0], bubbles[0]->backingBounds());
    EXPECT_TRUE(contains(bubble, plate)) << "bubble (" << bubble.minX() << ".." << bubble.maxX() << ", "
                                         << bubble.minY() << ".." << bubble.maxY() << ") plate (" << plate.minX()
                                         << ".." << plate.maxX() << ", " << plate.minY() << ".." << plate.maxY() << ")";
    EXPECT_GT(bubbles[0]->zOrder(), result->zOrder());
}

// The messages that float up over the reels sit on a dark plate holding their words, so they
// read over any symbol: the daily bonus credited at opening and a spin refused for want of coins.
TEST_F(SdlScreens, MessagesFloatingOverTheReelsSitOnAPlate) {
    const double last = static_cast<double>(clock);
    clock += 86401;
    openGame([last](gameData* d) { d->bonustime = last; });
    auto floating = [this](const std::string& text) -> eng::TextLabel* {
        for (eng::Node* child : game->children())
            if (auto* l = dynamic_cast<eng::TextLabel*>(child); l && l->string() == text) return l;
        return nullptr;
    };
    const Rgb plateFill{0x1a, 0x10, 0x45};
    for (const char* text : {"5000 Bonus Coins Credited", "Not enough coins"}) {
        if (std::string(text) == "Not enough coins") {
            step.seconds(3.5);  // the bonus message has floated away
            state()->score = 0;
            game->button_spin(nullptr);
        }
        eng::TextLabel* label = floating(text);
        ASSERT_NE(label, nullptr) << text;
        ASSERT_TRUE(label->hasBacking()) << text;
        const eng::Rect plate = worldBox(label, label->backingBounds());
        const eng::Rect words = worldBox(label, label->inkBounds());
        EXPECT_TRUE(contains(plate, words)) << text;
        const ScreenImage shot = shoot(std::string("floating_message_") + (text[0] == '5' ? "bonus" : "coins"));
        // Between the plate's border and the words, on both sides: the plate's own colour.
        const int y = static_cast<int>(800 - (words.minY() + words.maxY()) / 2);
        for (float x : {(plate.minX() + words.minX()) / 2, (plate.maxX() + words.maxX()) / 2})
            EXPECT_TRUE(near(shot.at(static_cast<int>(x), y), plateFill, 40)) << text << " at x " << x;
    }
}

TEST_F(SdlScreens, ASharedPictureCarriesItsCaptionWhichTheScreenNeverShows) {
    openGame();
    ExitLayer* popup = ExitLayer::create();
    popup->getPopUpLayer(game, 2, 1500, 0, 0);
    presentOver(game, popup);
    step.seconds(1.2);
    for (eng::Node* child : game->children())
        if (dynamic_cast<WinShow*>(child)) child->setVisible(false);
    const std::string caption = game->shareCaption();
    EXPECT_EQ(caption, "BIG WIN!\nI won 1500 coins in Quenvar Deluxe");

    std::filesystem::create_directories(QUENVAR_SCREENSHOT_DIR);
    const std::string plainPath = std::string(QUENVAR_SCREENSHOT_DIR) + "/share_plain.png";
    const std::string sharedPath = std::string(QUENVAR_SCREENSHOT_DIR) + "/share_captioned.png";
    int written = 0;
    auto count = [&](bool ok, const std::string&) { written += ok ? 1 : 0; };
    eng::captureScreen(count, plainPath);
    eng::captureScreenWithCaption(count, sharedPath, caption);
    step.frames(1);
    ASSERT_EQ(written, 2);
    ScreenImage plain, shared;
    ASSERT_TRUE(plain.load(plainPath));
    ASSERT_TRUE(shared.load(sharedPath));
    ASSERT_EQ(shared.width(), 1422);
    ASSERT_EQ(shared.height(), 800);
    // Above the band the two pictures are the same frame; the band holds gold title letters.
    int differentAbove = 0, gold = 0;
    for (int y = 0; y < 800; ++y) {
        for (int x = 0; x < 1422; x += 2) {
            const Rgb a = plain.at(x, y), b = shared.at(x, y);
            if (y < 660 && !near(a, b, 0)) ++differentAbove;
            if (y >= 668 && b.r > 220 && b.g > 170 && b.b < 120) ++gold;
        }
    }
    EXPECT_EQ(differentAbove, 0);
    EXPECT_GT(gold, 400);
    // The next frame on screen has no band: its bottom is the plain frame's bottom.
    const ScreenImage after = shoot("share_after");
    int changed = 0, samples = 0;
    for (int y = 668; y < 800; y += 2)
        for (int x = 0; x < 1000; x += 2, ++samples)
            if (!near(after.at(x, y), plain.at(x, y), 8)) ++changed;
    EXPECT_LT(changed, samples / 100);

    // The caption follows the popup on show.
    ExitLayer* freeSpins = ExitLayer::create();
    freeSpins->getPopUpLayer(game, 4, 20000, 10, 3);
    presentOver(game, freeSpins);
    EXPECT_EQ(game->shareCaption(), "10 FREE SPINS!\n10 free spins at x3 and 20000 coins in Quenvar Deluxe");
}

}  // namespace
