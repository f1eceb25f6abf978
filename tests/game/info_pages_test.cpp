// The info pages: arrows and counter over all four pages, the privacy button's presence, and
// the close button popping back to the slot machine screen.
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "popup_helpers.h"
#include "popups/Infoscene.h"
#include "slot_GameSceneFixture.h"

namespace {

using namespace quenvar::test;

class InfoPages : public SlotScreenTest {
protected:
    void TearDown() override {
        gameData::bAdSupported = true;
        SlotScreenTest::TearDown();
    }
    // Opens the pages from the screen's info button; returns the layer now running.
    Infoscene* openPages() {
        game->button_info(nullptr);
        step.frames(1);
        eng::Scene* running = eng::Director::shared().runningScene();
        if (running == nullptr || running->children().empty()) return nullptr;
        return dynamic_cast<Infoscene*>(running->children().at(0));
    }
};

TEST_F(InfoPages, ArrowsCounterAndPicturesFollowThePage) {
    enum Arrow { None, Right, Left };
    struct Case { Arrow tap; int page; bool left; bool right; };
    const Case walk[] = {
        {None, 1, false, true},
        {Left, 1, false, true},   // no page before the first
        {Right, 2, true, true},
        {Right, 3, true, true},
        {Right, 4, true, false},
        {Right, 4, true, false},  // no page after the last
        {Left, 3, true, true},
        {Left, 2, true, true},
        {Left, 1, false, true},
    };
    openGame();
    Infoscene* info = openPages();
    ASSERT_NE(info, nullptr);
    for (const Case& c : walk) {
        if (c.tap == Right) info->rightCallback(nullptr);
        if (c.tap == Left) info->leftCallback(nullptr);
        const std::string n = std::to_string(c.page);
        EXPECT_EQ(info->page, c.page);
        EXPECT_EQ(info->pageCounter->string(), n + " | 4");
        EXPECT_EQ(info->pageImage->file(), "Info/info_" + n + "_01.png");
        EXPECT_EQ(info->pageOverlay->file(), "Info/info_" + n + "_02.png");
        EXPECT_EQ(info->leftArrow->isEnabled(), c.left) << c.page;
        EXPECT_EQ(info->rightArrow->isEnabled(), c.right) << c.page;
    }
    // The arrows themselves: a disabled one does nothing.
    info->leftArrow->activate();
    EXPECT_EQ(info->page, 1);
    info->rightArrow->activate();
    EXPECT_EQ(info->page, 2);
    EXPECT_GT(info->pageOverlay->zOrder(), info->pageImage->zOrder());
}

TEST_F(InfoPages, PrivacyButtonOnlyWithAds) {
    for (bool ads : {true, false}) {
        gameData::bAdSupported = ads;
        Infoscene* info = Infoscene::create();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(buttonsShowing(info, "leaderboard/btprivacy.png").size(), ads ? 1u : 0u) << ads;
        EXPECT_NE(buttonShowing(info, "Info/buttons/close_button_01.png"), nullptr);
        EXPECT_EQ(picturesShowing(info, "Info/info_back.png").size(), 1u);
        EXPECT_TRUE(info->isTouchEnabled());
    }
}

TEST_F(InfoPages, CloseReturnsToTheUnchangedScreenAndReopensAtPageOne) {
    openGame([](gameData* d) { d->score = 4321; d->bet = 3; });
    eng::Scene* gameScene = eng::Director::shared().runningScene();
    Infoscene* info = openPages();
    ASSERT_NE(info, nullptr);
    EXPECT_NE(eng::Director::shared().runningScene(), gameScene);
    info->rightCallback(nullptr);
    buttonShowing(info, "Info/buttons/close_button_01.png")->activate();
    step.frames(1);
    EXPECT_EQ(eng::Director::shared().runningScene(), gameScene);
    EXPECT_EQ(state()->score, 4321);
    EXPECT_EQ(game->coinLabel->string(), "4321");
    EXPECT_FALSE(game->popupOpen);
    Infoscene* again = openPages();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->page, 1);
    EXPECT_EQ(again->pageCounter->string(), "1 | 4");
}

// The Back key (Escape on the desktop) closes the pages like the close button, and only the
// pages: the slot machine screen below stays open and the game goes on.
TEST_F(InfoPages, BackKeyClosesThePagesOnly) {
    openGame([](gameData* d) { d->score = 4321; });
    eng::Scene* gameScene = eng::Director::shared().runningScene();
    ASSERT_NE(openPages(), nullptr);
    eng::Director::shared().eventDispatcher().keyReleased(eng::KeyCode::Back);
    step.frames(1);
    EXPECT_EQ(eng::Director::shared().runningScene(), gameScene);
    EXPECT_EQ(game->coinLabel->string(), "4321");
    EXPECT_FALSE(game->popupOpen);
    // Other keys leave the pages open.
    ASSERT_NE(openPages(), nullptr);
    eng::Director::shared().eventDispatcher().keyReleased(eng::KeyCode::Space);
    eng::Director::shared().eventDispatcher().keyReleased(eng::KeyCode::Enter);
    step.frames(1);
    EXPECT_NE(eng::Director::shared().runningScene(), gameScene);
}

TEST_F(InfoPages, InfoButtonIgnoredWhileAPopupIsOpen) {
    openGame();
    eng::Scene* gameScene = eng::Director::shared().runningScene();
    game->popupOpen = true;
    game->button_info(nullptr);
    step.frames(1);
    EXPECT_EQ(eng::Director::shared().runningScene(), gameScene);
}

}  // namespace
