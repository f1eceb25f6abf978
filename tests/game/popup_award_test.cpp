// The award popup: zoom-in, then collect and share; collect pays once, lowers the screen's
// popup flag, redraws its coins and, after a free-spin award, starts the free spins.
#include "popup_helpers.h"
#include "slot_GameSceneFixture.h"

namespace {

using namespace quenvar::test;

// The tests put the popup on the screen directly, with award amounts they choose, instead of
// playing spins until one appears; only the level-up test lets the screen open it. They then step
// the clock past the zoom-in, find a button by its picture file and activate it as a tap would.
// Results are read back from the score in the game's state, the stored score, the coin label, the
// popup flag and the free-spin mode. A popup leaves the tree when it closes, so a test that looks
// at it afterwards must hold a reference of its own.
class AwardPopup : public SlotScreenTest {
protected:
    ExitLayer* open(int type, int coins, int freeSpins, int multiplier) {
        ExitLayer* popup = ExitLayer::create();
        popup->getPopUpLayer(game, type, coins, freeSpins, multiplier);
        presentOver(game, popup);
        return popup;
    }
};

TEST_F(AwardPopup, ZoomsInForOneSecondThenShowsTheTypesLayout) {
    struct Case {
        int type; const char* picture; eng::Vec2 collectAt; float buttonScale; std::vector<std::string> texts;
    };
    // Type 4 alone shows the multiplier and the free spins. The loop passes 10 and 3 to all three
    // types, so the single text expected for types 1 and 2 also proves that they leave those
    // values out.
    const Case cases[] = {
        {1, "level_up.png", {466, 585}, 0.8f, {"10000"}},
        {2, "big_win.png", {456, 570}, 0.8f, {"1500"}},
        {4, "you_win_after_bonus.png", {451, 605}, 0.7f, {"20000", "X 3", "10"}},
    };
    openGame();
    for (const Case& c : cases) {
        ExitLayer* popup = open(c.type, c.type == 1 ? 10000 : c.type == 2 ? 1500 : 20000, 10, 3);
        const auto banner = picturesShowing(popup, c.picture);
        ASSERT_EQ(banner.size(), 1u) << c.type;
        EXPECT_EQ(picturesShowing(popup, "pause.png").size(), 1u);
        EXPECT_FLOAT_EQ(banner[0]->scale(), 0.05f);
        // The two steps straddle the one-second mark: 0.9 s is still inside the zoom-in, and 0.2 s
        // more makes 1.1 s, just past its end.
        step.seconds(0.9);
        // Nothing to tap during the zoom-in.
        EXPECT_TRUE(buttonsIn(popup).empty()) << c.type;
        EXPECT_TRUE(textsIn(popup).empty());
        step.seconds(0.2);
        EXPECT_FLOAT_EQ(banner[0]->scale(), 1.0f);
        eng::ImageButton* collect = buttonShowing(popup, "collect_button_01.png");
        eng::ImageButton* share = buttonShowing(popup, "share_button_01.png");
        ASSERT_NE(collect, nullptr) << c.type;
        ASSERT_NE(share, nullptr);
        EXPECT_EQ(collect->disabledImage()->file(), "collect_button_02.png");
        EXPECT_FLOAT_EQ(collect->scale(), c.buttonScale);
        EXPECT_FLOAT_EQ(share->scale(), c.buttonScale);
        // Top-left corner of the collect picture (engine y is measured from the bottom).
        const eng::Size s = collect->contentSize();
        EXPECT_FLOAT_EQ(collect->position().x - s.width / 2, c.collectAt.x) << c.type;
        // The position is the picture's centre, so the top edge is 800 minus the centre's y minus
        // half the height. With a height of 100 and a centre at y 165 that gives 800 - 165 - 50 =
        // 585. The size is the unscaled content size, so the button scale plays no part.
        EXPECT_FLOAT_EQ(800 - collect->position().y - s.height / 2, c.collectAt.y) << c.type;
        EXPECT_EQ(textsIn(popup), c.texts) << c.type;
        EXPECT_EQ(picturesShowing(popup, "multiplier_text.png").size(), c.type == 4 ? 1u : 0u);
        EXPECT_EQ(picturesShowing(popup, "freespins_text.png").size(), c.type == 4 ? 1u : 0u);
        popup->removeFromParent();
    }
}

TEST_F(AwardPopup, CollectPaysOnceAndClosesBackToTheScreen) {
    openGame([](gameData* d) { d->score = 700; });
    ExitLayer* popup = open(2, 1500, 0, 0);
    // Collecting takes the popup off the screen, yet the checks below still read its parent and
    // call it again; this reference keeps it alive until the test ends.
    eng::RefPtr<ExitLayer> held(popup);
    step.seconds(1.1);
    ASSERT_TRUE(game->popupOpen);
    eng::ImageButton* collect = buttonShowing(popup, "collect_button_01.png");
    ASSERT_NE(collect, nullptr);
    collect->activate();
    EXPECT_EQ(state()->score, 2200);
    // The fallback of 0 differs from the expected 700 + 1500 = 2200, so a score that was never
    // stored fails here.
    EXPECT_EQ(eng::SettingsStore::shared().getDouble("score", 0), 2200);
    EXPECT_FALSE(game->popupOpen);
    EXPECT_EQ(game->coinLabel->string(), "2200");
    EXPECT_EQ(popup->parent(), nullptr);
    EXPECT_FALSE(game->freeSpinMode);
    // A second tap (a queued touch, a double call) pays nothing more.
    popup->collectCallback(collect);
    EXPECT_EQ(state()->score, 2200);
}

TEST_F(AwardPopup, FreeSpinAwardStartsTheFreeSpinsOnCollect) {
    openGame([](gameData* d) { d->score = 0; });
    ExitLayer* popup = open(4, 20000, 10, 3);
    step.seconds(1.1);
    EXPECT_FALSE(game->freeSpinMode);
    buttonShowing(popup, "collect_button_01.png")->activate();
    // The award is paid as passed in: the multiplier of 3 is not applied to the coins, which would
    // have made 60000.
    EXPECT_EQ(state()->score, 20000);
    EXPECT_TRUE(game->freeSpinMode);
    EXPECT_FALSE(game->popupOpen);
}

TEST_F(AwardPopup, ShareLeavesThePopupWaitingForCollect) {
    openGame([](gameData* d) { d->score = 100; });
    ExitLayer* popup = open(1, 10000, 0, 0);
    step.seconds(1.1);
    buttonShowing(popup, "share_button_01.png")->activate();
    // Two frames pass so that a close or payment put off to a later frame would show up too.
    step.frames(2);
    EXPECT_EQ(popup->parent(), game);
    EXPECT_TRUE(game->popupOpen);
    EXPECT_EQ(state()->score, 100);
    ASSERT_NE(buttonShowing(popup, "collect_button_01.png"), nullptr);
    EXPECT_TRUE(buttonShowing(popup, "collect_button_01.png")->isEnabled());
}

TEST_F(AwardPopup, LevelUpOpensTheLevelPopupOverTheScreen) {
    // Progress equal to the level's points is already enough to level up. The score starts at 0 so
    // that it ends as exactly the award.
    openGame([](gameData* d) { d->levelprog = GameScene::kLevelPoints; d->level = 3; d->score = 0; });
    game->updateProgress();
    const auto popups = popupsOf(game);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_TRUE(game->popupOpen);
    EXPECT_EQ(popups[0]->popupType, 1);
    EXPECT_EQ(popups[0]->parentScreen, game);
    step.seconds(1.1);
    buttonShowing(popups[0], "collect_button_01.png")->activate();
    step.frames(1);
    EXPECT_EQ(state()->score, GameScene::kLevelUpAward);
    EXPECT_FALSE(game->popupOpen);
    // The list is fetched again because the pointers in the earlier one may no longer be valid
    // once the popup has closed.
    EXPECT_TRUE(popupsOf(game).empty());
}

}  // namespace
