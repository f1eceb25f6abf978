// The cross-promotion screen: its tiles and their tags, the slide-in, exactly one pulsing
// tile, and the way out to the slot machine screen or the splash screen. The host's side of
// a tile tap is played through the scenarios.
#include <algorithm>

#include "app/CrossAds.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/ActionManager.h"
#include "engine/runtime/Input.h"
#include "popup_helpers.h"
#include "slot_GameSceneFixture.h"

namespace {

using namespace quenvar::test;

// Each test builds the screen through run with one scripted random number, then advances time by
// hand and reads back the tiles, their action counts and the running screen's name. Loops call
// TearDown and SetUp themselves to start each case afresh.
class CrossAdsScreen : public SlotScreenTest {
protected:
    // Borrowed from the scene that run builds: don't use it after TearDown or once another screen
    // has taken over, until run sets it again.
    CrossAds* ads = nullptr;

    // The flag and the random number are set before the scene is built, so they are in place
    // whenever the screen reads them. The cast leaves ads null if the scene's first child is
    // another type.
    void run(uint32_t r, bool appOpenAd) {
        gameData::getData()->appOpenAdEnabled = appOpenAd;
        randoms = {r};
        eng::Scene* scene = CrossAds::scene();
        ads = dynamic_cast<CrossAds*>(scene->children().at(0));
        eng::Director::shared().runWithScene(scene);
        step.frames(1);
    }
    // Falls back to an empty string, never null, so a missing or foreign screen shows up as a
    // plain text mismatch.
    const char* runningScreen() const {
        eng::Scene* s = eng::Director::shared().runningScene();
        if (s == nullptr || s->children().empty()) return "";
        auto* layer = dynamic_cast<GraphicsBase*>(s->children().at(0));
        return layer != nullptr ? layer->screenName() : "";
    }
    static size_t actions(const eng::Node* n) { return eng::Director::shared().actionManager().runningActionCount(n); }
};

TEST_F(CrossAdsScreen, TilesCarryTagsOneToFourAndSlideIn) {
    struct Case { const char* picture; float x, y; };
    const Case tiles[] = {{"crossad1.png", 680, 0}, {"crossad2.png", 680, 400}, {"crossad3.png", 980, 0},
                          {"crossad4.png", 980, 400}};
    run(0, true);
    ASSERT_NE(ads, nullptr);
    for (int i = 0; i < CrossAds::kTileCount; ++i) {
        eng::ImageButton* tile = buttonShowing(ads, tiles[i].picture);
        ASSERT_NE(tile, nullptr) << i;
        EXPECT_EQ(tile, ads->tiles[i]);
        EXPECT_EQ(tile->tag(), i + 1);
        EXPECT_FLOAT_EQ(tile->scale(), 0.97f);
        EXPECT_EQ(actions(tile), 1u) << i;  // sliding
    }
    step.seconds(1.05);
    const float h = static_cast<float>(ads->screenHeight);
    for (int i = 0; i < CrossAds::kTileCount; ++i) {
        eng::ImageButton* tile = ads->tiles[i];
        const eng::Size s = tile->contentSize();
        // A tile's position is its centre with y up, while the table holds top-left corners with y
        // down. With h 800, a 300-high picture centred at y 250 gives 800 - 250 - 150 = 400.
        EXPECT_FLOAT_EQ(tile->position().x - s.width / 2, tiles[i].x) << i;
        EXPECT_FLOAT_EQ(h - tile->position().y - s.height / 2, tiles[i].y) << i;
    }
    EXPECT_NE(buttonShowing(ads, "crossadmain1.png"), nullptr);
    EXPECT_EQ(countText(ads, "More Games"), 1);
    // Without a host a tile tap changes nothing and the page stays.
    ads->tiles[2]->activate();
    step.frames(1);
    EXPECT_STREQ(runningScreen(), "CrossAds");
}

TEST_F(CrossAdsScreen, ExactlyOneTilePulses) {
    // 0 to 3 reach each tile once, 6 wraps to tile 2, and the largest unsigned value gives 3,
    // where a signed remainder would give the index -1.
    for (uint32_t r : {0u, 1u, 2u, 3u, 6u, 4294967295u}) {
        run(r, true);
        step.seconds(1.1);
        for (eng::ImageButton* tile : ads->tiles) EXPECT_EQ(actions(tile), 0u);  // slide over, no pulse yet
        step.seconds(0.2);
        EXPECT_EQ(ads->highlightTile, ads->tiles[r % 4]) << r;
        int pulsing = 0;
        for (eng::ImageButton* tile : ads->tiles) pulsing += actions(tile) > 0 ? 1 : 0;
        EXPECT_EQ(pulsing, 1) << r;
        EXPECT_EQ(actions(ads->highlightTile), 1u);
        EXPECT_EQ(actions(buttonShowing(ads, "crossadmain1.png")), 0u);
        // Grows by 1.08 over a second and shrinks back, for ever.
        float low = 10, high = 0;
        // The frames must span a full grow and shrink. The peak is 0.97 * 1.08 = 1.0476, and the
        // tolerance allows for frames that fall just beside it.
        for (int f = 0; f < 240; ++f) {
            step.frames(1);
            low = std::min(low, ads->highlightTile->scale());
            high = std::max(high, ads->highlightTile->scale());
        }
        EXPECT_NEAR(high, 0.97f * 1.08f, 2e-3);
        EXPECT_NEAR(low, 0.97f, 2e-3);
        TearDown();
        SetUp();
    }
}

TEST_F(CrossAdsScreen, EveryWayOutLeadsOnByTheAppOpenAd) {
    enum Exit { MainPicture, CloseButton, BackKey };
    for (bool appOpenAd : {true, false}) {
        for (Exit exit : {MainPicture, CloseButton, BackKey}) {
            run(0, appOpenAd);
            if (exit == MainPicture) buttonShowing(ads, "crossadmain1.png")->activate();
            if (exit == CloseButton) buttonShowing(ads, "adclose1.png")->activate();
            if (exit == BackKey) ads->onKeyReleased(eng::KeyCode::Back);
            step.frames(1);
            // On failure the two streamed values print as digits: "11" means the ad flag was on
            // and the close button was used.
            EXPECT_STREQ(runningScreen(), appOpenAd ? "GameScene" : "SplashScene") << appOpenAd << exit;
            TearDown();
            SetUp();
        }
    }
    run(0, true);
    ads->onKeyReleased(eng::KeyCode::Enter);
    step.frames(1);
    EXPECT_STREQ(runningScreen(), "CrossAds");
}

}  // namespace
