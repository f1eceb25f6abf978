// Controls of the slot machine screen: the bet buttons, the daily bonus, the rank label,
// the win-line animation, the spin button's tap and hold, shaking, and the Back key.
#include "engine/base/Text.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/NotificationCenter.h"
#include "popups/Infoscene.h"
#include "engine/runtime/TextureCache.h"
#include "popup_helpers.h"
#include "slot_GameSceneFixture.h"

namespace {

using quenvar::test::SlotScreenTest;

class SlotControls : public SlotScreenTest {
protected:
    // A touch at the centre of the spin button, in engine coordinates.
    eng::Touch spinTouch() const {
        eng::Touch t;
        const eng::Size s = game->spinButton->contentSize();
        t.location = game->spinButton->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
        t.startLocation = t.previousLocation = t.location;
        return t;
    }
    // Without the art pack a picture has no size; the touch test needs the button's area.
    void giveSpinButtonASize() {
        if (game->spinButton->contentSize().width <= 0) game->spinButton->setContentSize(eng::Size(190, 118));
        ASSERT_GT(game->spinButton->contentSize().width, 0);
    }
    void press(int64_t heldSeconds) {
        giveSpinButtonASize();
        eng::Touch t = spinTouch();
        std::vector<eng::Touch*> touches{&t};
        game->onTouchesBegan(touches);
        clock += heldSeconds;
        game->onTouchesEnded(touches);
    }
};

TEST_F(SlotControls, BetButtonsWrapAndClampAndSave) {
    enum Button { Minus, Plus, Max };
    struct Case { int start; Button button; int bet; };
    const Case cases[] = {{5, Plus, 1}, {2, Plus, 3}, {1, Minus, 1}, {3, Minus, 2}, {1, Max, 5}, {5, Max, 5}};
    openGame();
    for (const Case& c : cases) {
        state()->bet = c.start;
        effects.clear();
        if (c.button == Minus) game->button_minus(nullptr);
        if (c.button == Plus) game->button_plus(nullptr);
        if (c.button == Max) game->button_maxbet(nullptr);
        EXPECT_EQ(state()->bet, c.bet) << c.start;
        EXPECT_EQ(game->totalBetLabel->string(), std::to_string(20 * c.bet));
        EXPECT_EQ(eng::SettingsStore::shared().getInt("bet", 0), c.bet);
        EXPECT_EQ(count(effects, "sfx/click_btn.mp3"), 1);
    }
    game->popupOpen = true;
    game->button_plus(nullptr);
    EXPECT_EQ(state()->bet, 5);
}

TEST_F(SlotControls, FirstOpeningStartsTheBonusClock) {
    openGame();
    EXPECT_EQ(state()->bonustime, static_cast<double>(clock));
    EXPECT_EQ(state()->score, 500);
    EXPECT_EQ(game->bonusSecondsLeft, 86400);
}

TEST_F(SlotControls, DailyBonusComesStrictlyAfterAFullDay) {
    const double last = static_cast<double>(clock);
    clock += 86400;
    openGame([last](gameData* d) { d->bonustime = last; });
    EXPECT_EQ(state()->score, 500);
    EXPECT_EQ(game->bonusSecondsLeft, 0);
    clock += 1;
    step.seconds(1.0);
    EXPECT_EQ(state()->score, 5500);
    EXPECT_EQ(state()->bonustime, static_cast<double>(clock));
    EXPECT_EQ(game->bonusSecondsLeft, 86400);
    EXPECT_EQ(eng::SettingsStore::shared().getDouble("score", 0), 5500);
    EXPECT_TRUE(showsText("5000 Bonus Coins Credited"));
    EXPECT_EQ(game->coinLabel->string(), "5500");
}

TEST_F(SlotControls, DailyBonusAtOpeningAfterMoreThanADay) {
    const double last = static_cast<double>(clock);
    clock += 86401;
    openGame([last](gameData* d) { d->bonustime = last; });
    EXPECT_EQ(state()->score, 5500);
    EXPECT_EQ(game->bonusSecondsLeft, 86400);
}

TEST_F(SlotControls, AClockSetBackGivesNoBonus) {
    const double last = static_cast<double>(clock) + 100;
    openGame([last](gameData* d) { d->bonustime = last; });
    EXPECT_EQ(state()->score, 500);
    EXPECT_EQ(game->bonusSecondsLeft, 86500);
    step.seconds(3);
    EXPECT_EQ(game->bonusSecondsLeft, 86497);
}

TEST_F(SlotControls, RankLabelFollowsBothRankNotifications) {
    openGame();
    auto& centre = eng::NotificationCenter::shared();
    centre.post("rankupdate1", eng::Text::create("no slash"));
    EXPECT_EQ(game->rankLabel->string(), "- MY RANK -");
    EXPECT_EQ(game->bestRank, -1);
    centre.post("rankupdate1", eng::Text::create("12/340"));
    EXPECT_EQ(game->rankLabel->string(), "12 |340");
    EXPECT_EQ(game->bestRank, 12);
    centre.post("rankupdate1", eng::Text::create("15/340"));  // worse: the best stays
    EXPECT_EQ(game->rankLabel->string(), "15 |340");
    EXPECT_EQ(game->bestRank, 12);
    centre.post("rankupdate1", eng::Text::create("9/340"));
    EXPECT_EQ(game->bestRank, 9);
    centre.post("rankupdate1", eng::Text::create("0/340"));  // no rank: shown, not counted
    EXPECT_EQ(game->bestRank, 9);
    centre.post("rankupdate", eng::Text::create("12"));
    EXPECT_EQ(game->rankLabel->string(), "MY RANK: 12");
    centre.post("rankupdate", eng::Text::create("%s", ""));
    EXPECT_EQ(game->rankLabel->string(), "MY RANK: 12");
}

TEST_F(SlotControls, WinLineAnimationShowsEachWonLineThenOneBlankTick) {
    openGame();
    struct Case { std::vector<int> won; std::vector<int> shown; };
    const Case cases[] = {
        {{2, 6}, {2, 6, -1, 2, 6, -1, 2}},   // lines 3 and 7
        {{2, 19}, {2, 19, 2, 19, 2, 19}},    // lines 3 and 20: no blank tick
        {{19}, {19, 19, 19}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < game->betLines->count(); ++i) game->betLines->at<BetLine>(i)->won = false;
        for (int i : c.won) game->betLines->at<BetLine>(static_cast<size_t>(i))->won = true;
        game->currentLine = -1;
        game->lineAnimationOn = true;
        std::vector<int> shown;
        for (size_t tick = 0; tick < c.shown.size(); ++tick) {
            game->animateBetLine(0.65f);
            shown.push_back(shownLine());
        }
        EXPECT_EQ(shown, c.shown);
    }
    // The next spin stops it and hides the lines.
    game->spinReels();
    EXPECT_EQ(shownLine(), -1);
    game->animateBetLine(0.65f);
    EXPECT_EQ(shownLine(), -1);
}

TEST_F(SlotControls, TheLineTimerRunsTheAnimationAfterAWin) {
    openGame();
    game->spinReels();  // identity strips, every reel at stop 11: line 1 is five of symbol 10
    finishSpin();
    ASSERT_TRUE(game->lineAnimationOn);
    ASSERT_TRUE(game->betLines->at<BetLine>(0)->won);
    step.seconds(0.7);
    EXPECT_EQ(shownLine(), 0);
}

TEST_F(SlotControls, SpinButtonHeldOneSecondSpinsTwoSecondsOpensTheAutoplayMenu) {
    openGame();
    giveSpinButtonASize();
    press(1);
    EXPECT_TRUE(game->isSpinning);
    EXPECT_EQ(game->spinPressTime, 0);
    finishSpin();
    game->popupOpen = false;
    press(2);
    EXPECT_FALSE(game->isSpinning);
    EXPECT_EQ(game->spinPressTime, 0);
    EXPECT_TRUE(game->popupOpen);
    EXPECT_NE(game->autoplayMenu, nullptr);
}

// Space is a tap on the spin button: it spins, stops auto spin, and does nothing while a popup
// is open or the reels still turn.
TEST_F(SlotControls, SpaceKeySpinsLikeATap) {
    openGame([](gameData* d) { d->score = 5000; });
    auto space = [] { eng::Director::shared().eventDispatcher().keyReleased(eng::KeyCode::Space); };
    game->popupOpen = true;
    space();
    EXPECT_FALSE(game->isSpinning);
    game->popupOpen = false;
    space();
    EXPECT_TRUE(game->isSpinning);
    const double afterStake = state()->score;
    space();  // while the reels turn: nothing more is staked
    EXPECT_EQ(state()->score, afterStake);
    finishSpin();
    game->popupOpen = false;
    game->autoSpin(5);
    ASSERT_GT(game->autoSpinsLeft, 0);
    space();
    EXPECT_EQ(game->autoSpinsLeft, 0);
}

TEST_F(SlotControls, HoldDuringFreeSpinsNeverOpensTheMenu) {
    openGame();
    giveSpinButtonASize();
    game->freeSpinsLeft = game->freeSpinPlan.add({5, 2});
    game->freeSpinMode = true;
    press(3);
    EXPECT_FALSE(game->popupOpen);
    EXPECT_FALSE(game->isSpinning);  // free-spin mode ignores the tap too
    EXPECT_EQ(game->spinPressTime, 0);
}

TEST_F(SlotControls, TouchesAndBackAreIgnoredUnderAPopup) {
    openGame();
    game->popupOpen = true;
    giveSpinButtonASize();
    press(0);
    EXPECT_FALSE(game->isSpinning);
    game->onKeyReleased(eng::KeyCode::Back);
    step.frames(2);
    EXPECT_FALSE(eng::Director::shared().hasEnded());
    game->popupOpen = false;
    game->onKeyReleased(eng::KeyCode::Back);
    EXPECT_EQ(count(writes, "bet"), 1);  // saved on the way out
    step.frames(1);
    EXPECT_TRUE(eng::Director::shared().hasEnded());
}

TEST_F(SlotControls, SettingsTwiceOpensAndClosesTheDropMenu) {
    openGame();
    const size_t children = game->childCount();
    game->button_settings(nullptr);
    ASSERT_NE(game->dropMenu, nullptr);
    EXPECT_EQ(game->childCount(), children + 1);
    EXPECT_FALSE(game->popupOpen);
    game->button_settings(nullptr);
    EXPECT_EQ(game->dropMenu, nullptr);
    EXPECT_EQ(game->childCount(), children);
}

TEST_F(SlotControls, ShakingSpinsOnlyWithTheShakeSwitchOn) {
    openGame([](gameData* d) { d->shake = false; });
    eng::NotificationCenter::shared().post("shakedevice");
    EXPECT_FALSE(game->isSpinning);
    state()->shake = true;
    eng::NotificationCenter::shared().post("shakedevice");
    EXPECT_TRUE(game->isSpinning);
}

}  // namespace

namespace {

using quenvar::test::SlotScreenTest;

class SlotScreenBelow : public SlotScreenTest {};

TEST_F(SlotScreenBelow, APushedScreenStopsAutoSpinAndTheSpinUnderWayUntilItIsPopped) {
    openGame([](gameData* d) { d->score = 1000; });
    game->autoSpin(25);
    step.seconds(2.1);
    ASSERT_EQ(state()->games, 1);
    ASSERT_TRUE(game->isSpinning);
    eng::Scene* info = eng::Scene::create();
    info->addChild(Infoscene::create());
    eng::Director::shared().pushScene(info);
    step.seconds(20);
    EXPECT_EQ(state()->games, 1);        // no auto spin under the info pages
    EXPECT_TRUE(game->isSpinning);       // the reels stand still
    EXPECT_EQ(state()->score, 980);      // nothing paid or staked meanwhile
    eng::Director::shared().popScene();
    finishSpin();                        // the spin under way finishes after the pop
    EXPECT_FALSE(game->isSpinning);
    step.seconds(3.1);
    EXPECT_EQ(state()->games, 2);        // and auto spin goes on
}

TEST_F(SlotScreenBelow, TheLeaderboardPushedOverAutoSpinStopsItToo) {
    openGame([](gameData* d) { d->score = 1000; });
    game->autoSpin(25);
    step.seconds(2.1);
    ASSERT_EQ(state()->games, 1);
    game->leaderboard(nullptr);
    step.seconds(20);
    EXPECT_EQ(state()->games, 1);
    EXPECT_TRUE(game->isSpinning);
    eng::Director::shared().popScene();
    finishSpin();
    step.seconds(3.1);
    EXPECT_EQ(state()->games, 2);
}

TEST_F(SlotScreenBelow, LabelsFollowTheBalanceAndLevelInTheSameFrame) {
    openGame([](gameData* d) { d->levelprog = 2499; d->score = 700; });
    setStops({11, 11, 11, 11, 11});
    game->determinWin();  // 2499 + 3 or more: a level-up
    EXPECT_EQ(state()->level, 2);
    EXPECT_EQ(game->levelLabel->string(), "2");  // behind the popup, not at the next spin
    // A restore under the leaderboard changes the balance: the coin label follows.
    state()->score = 76961;
    eng::NotificationCenter::shared().post("updateinventory", eng::Text::create("76961"));
    EXPECT_EQ(game->coinLabel->string(), "76961");
}

}  // namespace
// The screen loads every picture it and its popups can show when it is built and holds them:
// a popup's clean-up of unused textures leaves the animation frames, every frame of both
// spinning backgrounds and the gamble's cards loaded, so no later frame decodes or uploads one.
TEST_F(SlotControls, ThePicturesTheScreenCanShowStayLoadedThroughAPopup) {
    openGame();
    const std::vector<std::string> names = {"spin_button_animation/spin_button_animation_00049.png",
                                            "main/back_00003.jpg", "free_games/back_free_game_00003.jpg",
                                            "main/back_00016.jpg", "free_games/back_free_game_00016.jpg",
                                            "symbols/theme1/9/symbl_944.png", "videopoker/c414.png",
                                            "big_win.png", "gamble/gamble_back.png"};
    eng::TextureCache& cache = eng::TextureCache::shared();
    for (const std::string& name : names) EXPECT_NE(cache.find(name), nullptr) << name;
    EXPECT_GE(game->shownPictures.size(), 600u);
    {
        eng::RefPtr<ExitLayer> popup(ExitLayer::create());
        popup->getPopUpLayer(game, 2, 100, 0, 0);
        quenvar::test::presentOver(game, popup.get());
        step.seconds(1.2);
        popup->removeFromParent();
        game->popupOpen = false;
    }
    step.frames(2);
    cache.removeUnusedTextures();
    for (const std::string& name : names) EXPECT_NE(cache.find(name), nullptr) << name << " after the popup";
}
