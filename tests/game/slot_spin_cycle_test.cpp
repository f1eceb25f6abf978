// The spin cycle: a reel's stop arithmetic and its one "spindone", saving every tenth spin,
// the stake check, the free-spin multiplier sequence with two queued awards, and auto spin.
#include <array>

#include "engine/base/Text.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"
#include "slot_GameSceneFixture.h"

namespace {

using quenvar::test::SlotScreenTest;

class SlotSpinCycle : public SlotScreenTest {
protected:
    std::vector<std::string> spinDone;
    void observeSpinDone() {
        eng::NotificationCenter::shared().addObserver(this, "spindone", [this](eng::Ref* p) {
            spinDone.push_back(static_cast<eng::Text*>(p)->str());
        });
    }
    void TearDown() override {
        eng::NotificationCenter::shared().removeAllObservers(this);
        SlotScreenTest::TearDown();
    }
    // Auto spin was stopped by a balance too short for the bet: after `games` spins, with the
    // 19 coins left, its counter gone and the player told once.
    void expectAutoSpinStoppedShort(int games) {
        EXPECT_EQ(state()->games, games);
        EXPECT_EQ(state()->score, 19);
        EXPECT_EQ(game->autoSpinsLeft, 0);
        EXPECT_FALSE(game->autoSpinLabel->isVisible());
        EXPECT_EQ(count(effects, "sfx/notify.mp3"), 1);
        EXPECT_TRUE(showsText("Not enough coins"));
    }
};

TEST_F(SlotSpinCycle, ReelsStopOneEntryBeforeTheirTargetAndAnnounceItOnce) {
    openGame();
    observeSpinDone();
    randoms = {0, 11, 0, 11, 5};  // each reel's target t, left to right
    ASSERT_TRUE(game->spinReels());
    EXPECT_EQ(game->reel(0)->tableView->contentOffset().y, 0.0f);  // the jump back posts nothing
    step.seconds(1.0);
    EXPECT_TRUE(spinDone.empty());
    EXPECT_TRUE(game->isSpinning);
    step.seconds(0.5);
    EXPECT_EQ(spinDone, (std::vector<std::string>{"11", "10", "11", "10", "4"}));
    EXPECT_FALSE(game->isSpinning);
    struct Case { int reel; int stop; int travel; };
    for (const Case& c : {Case{0, 11, 36}, Case{1, 10, 25}, Case{4, 4, 31}}) {
        wheelLayer* r = game->reel(c.reel);
        EXPECT_EQ(r->stopIndex, c.stop);
        EXPECT_EQ(r->travelCells, c.travel);
        EXPECT_EQ(r->tableView->contentOffset().y, -191.0f * c.travel);
    }
    step.seconds(2.0);
    EXPECT_EQ(spinDone.size(), 5u);  // no second arrival
    // Row highlights of a stopped reel name the cells in its window.
    // (The bottom cell of reel 1's window is 47 - 25 = 22.)
    game->reel(1)->resetBackground();
    game->reel(1)->setBackground(1);
    game->reel(1)->setBackground(2);
    EXPECT_EQ(game->reel(1)->highlightCell[1], 22);
    EXPECT_EQ(game->reel(1)->highlightCell[2], 20);
    EXPECT_TRUE(game->reel(1)->highlightPending);
    EXPECT_TRUE(game->reel(1)->rowHighlight[1]->isVisible());
    EXPECT_FALSE(game->reel(1)->rowHighlight[0]->isVisible());
}

TEST_F(SlotSpinCycle, AHighlightedSymbolCyclesThroughItsFortyFourFrames) {
    openGame();
    game->spinReels();  // target 0: stop 11, the middle row is cell 10 (symbol 10)
    finishSpin();
    wheelLayer* r = game->reel(0);
    r->highlightCell = {-1, -1, -1};
    r->frameCounter = {0, 0, 0};
    r->setBackground(0);
    ASSERT_EQ(r->highlightCell[0], 10);
    auto picture = [r] {
        eng::TableViewCell* cell = r->tableView->cellAtIndex(10);
        return cell != nullptr && !cell->children().empty()
                   ? static_cast<eng::Sprite*>(cell->children().front())->file() : std::string();
    };
    std::vector<std::string> frames;
    for (int i = 0; i < 45; ++i) {
        r->showAnimation(0.04f);
        frames.push_back(picture());
    }
    EXPECT_EQ(frames.front(), "symbols/theme1/11/symbl_111.png");
    EXPECT_EQ(frames[43], "symbols/theme1/11/symbl_1144.png");
    EXPECT_EQ(frames[44], "symbols/theme1/11/symbl_111.png");
    // With another theme only the row frame marks the win.
    state()->theme = 2;
    r->showAnimation(0.04f);
    EXPECT_EQ(picture(), "symbols/theme1/item111.png");
}

TEST_F(SlotSpinCycle, FourReelsStoppedIsNotYetAnEvaluation) {
    openGame();
    game->spinReels();
    step.seconds(1.5);
    game->isSpinning = true;
    game->reel(4)->stopped = false;
    const int before = game->lastWin;
    game->lastWin = -7;
    game->spinDoneCallback(nullptr);
    EXPECT_TRUE(game->isSpinning);
    EXPECT_EQ(game->lastWin, -7);
    game->reel(4)->stopped = true;
    game->spinDoneCallback(nullptr);
    EXPECT_FALSE(game->isSpinning);
    EXPECT_EQ(game->lastWin, before);
}

TEST_F(SlotSpinCycle, TheStateIsSavedAfterEveryTenthSpinCount) {
    openGame([](gameData* d) { d->score = 100000; });
    std::vector<int> savesAfter;
    for (int spin = 1; spin <= 20; ++spin) {
        writes.clear();
        ASSERT_TRUE(game->spinReels());
        finishSpin();
        game->popupOpen = false;
        if (count(writes, "bet") > 0) savesAfter.push_back(spin);  // only a full save writes "bet"
    }
    EXPECT_EQ(savesAfter, (std::vector<int>{9, 19}));
    EXPECT_EQ(game->spinCounter, 21);
    EXPECT_EQ(state()->games, 20);
}

TEST_F(SlotSpinCycle, APaidSpinNeedsTheWholeStake) {
    openGame([](gameData* d) {
        d->score = 99;
        d->bet = 5;
    });
    EXPECT_FALSE(game->spinReels());
    EXPECT_FALSE(game->isSpinning);
    EXPECT_EQ(state()->score, 99);
    EXPECT_EQ(state()->games, 0);
    EXPECT_EQ(game->spinCounter, 1);
    EXPECT_TRUE(writes.empty());
    EXPECT_TRUE(game->reel(0)->stopped);
    EXPECT_TRUE(showsText("Not enough coins"));
    step.seconds(3.1);
    EXPECT_FALSE(showsText("Not enough coins"));

    state()->score = 100;  // exactly the stake
    EXPECT_TRUE(game->spinReels());
    EXPECT_EQ(state()->score, 0);
}

TEST_F(SlotSpinCycle, AutoSpinEndsWhenTheBalanceRunsShort) {
    openGame([](gameData* d) { d->score = 19; });
    game->autoSpin(5);
    step.seconds(2.1);
    expectAutoSpinStoppedShort(0);
    step.seconds(5);
    EXPECT_EQ(state()->games, 0);
}

TEST_F(SlotSpinCycle, AutoSpinEndsWhenItsLastSpinIsRefused) {
    openGame([](gameData* d) { d->score = 100000; });
    game->autoSpin(5);
    for (int frame = 0; frame < 60 * 30 && state()->games < 4; ++frame) step.frames(1);
    finishSpin();
    ASSERT_EQ(game->autoSpinsLeft, 1);
    state()->score = 19;
    step.seconds(3.1);
    expectAutoSpinStoppedShort(4);
    step.seconds(5);
    EXPECT_EQ(count(effects, "sfx/notify.mp3"), 1);
}

TEST_F(SlotSpinCycle, FreeSpinsWonDuringAutoSpinArePlayedBeforeThePaidSpinsGoOn) {
    openGame([](gameData* d) { d->score = 1000; });
    game->autoSpin(5);
    step.seconds(2.1);  // the first paid auto spin
    ASSERT_EQ(state()->games, 1);
    finishSpin();
    // Its award is collected: shown, and its five free spins come first, each at x2.
    game->freeSpinsLeft = game->freeSpinPlan.add({5, 2});
    game->startFreeSpins();
    EXPECT_TRUE(game->freeSpinCountLabel->isVisible());
    EXPECT_FALSE(game->spinButton->isVisible());
    // The auto spins still to come are counted on the spin button: the count goes with the
    // button while the free-spin panel stands in its place, and comes back with it.
    EXPECT_FALSE(game->autoSpinLabel->isVisible());
    std::vector<int> multipliers;
    const double paidBalance = state()->score;
    int framesCounted = 0;
    for (int frame = 0; frame < 60 * 60 && state()->games < 7; ++frame) {
        const int before = state()->games;
        step.frames(1);
        if (state()->games != before) multipliers.push_back(game->spinInFlight.multiplier);
        const bool counted = game->autoSpinLabel->isVisible();
        EXPECT_EQ(counted, game->spinButton->isVisible()) << "frame " << frame << ", games " << state()->games;
        if (counted) {
            ++framesCounted;
            EXPECT_EQ(game->autoSpinLabel->string(), std::to_string(game->autoSpinsLeft));
        }
    }
    EXPECT_GT(framesCounted, 0);
    ASSERT_EQ(state()->games, 7);
    // Five free spins at x2, then the paid auto spins go on at x1, staked as before.
    EXPECT_EQ(multipliers, (std::vector<int>{2, 2, 2, 2, 2, 1}));
    EXPECT_EQ(game->autoSpinsLeft, 3);
    EXPECT_EQ(game->freeSpinsLeft, 0);
    EXPECT_GE(state()->score, paidBalance - 20);
    EXPECT_TRUE(game->spinButton->isVisible());
}

TEST_F(SlotSpinCycle, APaidSpinAfterFreeSpinsPaysAtOne) {
    openGame([](gameData* d) { d->score = 1000; });
    game->freeSpinsLeft = game->freeSpinPlan.add({1, 3});
    ASSERT_TRUE(game->spinReels());  // the one free spin: x3
    EXPECT_EQ(game->spinInFlight.multiplier, 3);
    finishSpin();
    game->unschedule("startFreeSpin");
    ASSERT_TRUE(game->spinReels());  // paid
    EXPECT_EQ(game->spinInFlight.multiplier, 1);
    EXPECT_EQ(game->multiplier, 1);
}

TEST_F(SlotSpinCycle, ASpinPaysAtTheBetItWasStakedAt) {
    // Targets 2 stop every reel at 1: rows of symbols 11, 0 and 1 (no wild, no scatter).
    struct Case { const char* press; int stakedBet; };
    const Case cases[] = {{"max", 1}, {"minus", 3}, {"plus", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        openGame([&](gameData* d) { d->score = 1000; d->bet = c.stakedBet; });
        const int linePays = slotmath::evaluateSpin(game->strips, {1, 1, 1, 1, 1}).linePays;
        ASSERT_GT(linePays, 0);
        const int paid = linePays * c.stakedBet;
        randoms = {2, 2, 2, 2, 2};
        ASSERT_TRUE(game->spinReels());
        const double afterStake = state()->score;
        EXPECT_EQ(afterStake, 1000 - 20 * c.stakedBet);
        step.seconds(0.5);
        if (std::string(c.press) == "max") game->button_maxbet(nullptr);
        if (std::string(c.press) == "minus") game->button_minus(nullptr);
        if (std::string(c.press) == "plus") game->button_plus(nullptr);
        finishSpin();
        EXPECT_EQ(game->lastWin, paid);
        EXPECT_EQ(state()->score, afterStake + paid);
        EXPECT_EQ(game->winLabel->string(), std::to_string(paid));
        eng::Director::shared().reset();
        eng::AutoreleasePool::current().drain();
        gameData::destroyForTests();
    }
}

TEST_F(SlotSpinCycle, StopWhileTheReelsTurnEndsAutoSpinAfterThatSpin) {
    openGame([](gameData* d) { d->score = 1000; });
    game->autoSpin(5);
    step.seconds(2.1);
    ASSERT_TRUE(game->isSpinning);
    game->button_spin(nullptr);
    EXPECT_EQ(game->autoSpinsLeft, 0);
    EXPECT_FALSE(game->autoSpinLabel->isVisible());
    finishSpin();  // the spin under way is played out
    step.seconds(10);
    EXPECT_EQ(state()->games, 1);
}

TEST_F(SlotSpinCycle, StopDuringFreeSpinsWonInAutoSpinEndsTheAutoSpinButNotTheFreeSpins) {
    openGame([](gameData* d) { d->score = 1000; });
    game->autoSpin(5);
    step.seconds(2.1);
    finishSpin();
    game->freeSpinsLeft = game->freeSpinPlan.add({2, 2});
    game->startFreeSpins();
    ASSERT_TRUE(game->freeSpinMode);
    game->button_spin(nullptr);
    EXPECT_EQ(game->autoSpinsLeft, 0);
    step.seconds(20);
    EXPECT_EQ(state()->games, 3);  // the paid spin and its two free spins, nothing after
    EXPECT_FALSE(game->freeSpinMode);
}

TEST_F(SlotSpinCycle, FreeSpinsCostNothingEvenWithAnEmptyPurse) {
    openGame([](gameData* d) { d->score = 0; });
    game->freeSpinsLeft = game->freeSpinPlan.add({5, 2});
    game->freeSpinsLeft = game->freeSpinPlan.spinsLeft();
    ASSERT_TRUE(game->spinReels());
    EXPECT_EQ(state()->score, 0);
    EXPECT_EQ(game->freeSpinsLeft, 4);
}

TEST_F(SlotSpinCycle, TwoQueuedAwardsSetTheMultiplierOfEachFreeSpin) {
    openGame([](gameData* d) { d->bonus = true; });
    // The first award: four scatters in view.
    setStops({7, 7, 7, 7, 11});
    game->determinWin();
    ASSERT_EQ(game->freeSpinsLeft, 5);
    game->popupOpen = false;
    game->startFreeSpins();  // as collecting the award does
    game->unschedule("startFreeSpin");  // the test plays each spin itself

    std::vector<int> multipliers;
    std::vector<std::string> labels;
    for (int spin = 1; spin <= 15; ++spin) {
        // The third spin shows five scatters (target 8 stops at 7): ten more at x3.
        if (spin == 3) randoms = {8, 8, 8, 8, 8};
        ASSERT_TRUE(game->spinReels()) << spin;
        multipliers.push_back(game->spinInFlight.multiplier);
        labels.push_back(game->freeSpinCountLabel->string());
        finishSpin();
        game->unschedule("startFreeSpin");
        game->popupOpen = false;
    }
    // Every spin pays its own award's multiplier: the first award's five at x2, the second's ten at x3.
    EXPECT_EQ(multipliers, (std::vector<int>{2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(game->multiplier, 1);
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 6),
              (std::vector<std::string>{"4", "3", "2", "1", "10", "9"}));
    EXPECT_FALSE(game->freeSpinMode);
    EXPECT_EQ(game->freeSpinsLeft, 0);
    EXPECT_TRUE(game->spinButton->isVisible());
    EXPECT_FALSE(game->freeSpinCountLabel->isVisible());
    EXPECT_EQ(count(effects, "sfx/notify.mp3"), 1);
}

TEST_F(SlotSpinCycle, FreeSpinPanelMovesOnceAndBack) {
    openGame();
    const float winX = game->winBack->position().x;
    const float betX = game->totalBetLabel->position().x;
    game->freeSpinsLeft = game->freeSpinPlan.add({5, 2});
    game->showFreeSpins(true);
    game->showFreeSpins(true);
    EXPECT_FLOAT_EQ(game->winBack->position().x, winX + 220);
    EXPECT_FLOAT_EQ(game->totalBetLabel->position().x, betX + 320);
    EXPECT_FALSE(game->spinButton->isVisible());
    EXPECT_EQ(game->backgroundSprite->file(), "free_games_back1.jpg");
    game->freeSpinsLeft = 0;
    game->showFreeSpins(false);
    game->showFreeSpins(false);
    EXPECT_FLOAT_EQ(game->winBack->position().x, winX);
    EXPECT_FLOAT_EQ(game->totalBetLabel->position().x, betX);
    EXPECT_TRUE(game->spinButton->isVisible());
    EXPECT_EQ(game->backgroundSprite->file(), "main_back1.jpg");
}

TEST_F(SlotSpinCycle, AutoSpinOfFivePlaysFivePaidSpinsThenStops) {
    openGame();
    game->autoSpin(5);
    EXPECT_EQ(game->spinButton->file(), "spin_button_stop_02.png");
    EXPECT_EQ(game->autoSpinLabel->string(), "5");
    bool overWhileFifthTurned = false;
    for (int frame = 0; frame < 60 * 30 && state()->games < 5; ++frame) step.frames(1);
    ASSERT_EQ(state()->games, 5);
    overWhileFifthTurned = game->isSpinning && count(effects, "sfx/notify.mp3") == 1;
    EXPECT_TRUE(overWhileFifthTurned);
    EXPECT_EQ(game->autoSpinsLeft, 0);
    EXPECT_FALSE(game->autoSpinLabel->isVisible());
    step.seconds(10);
    EXPECT_EQ(state()->games, 5);
    EXPECT_EQ(count(effects, "sfx/notify.mp3"), 1);
}

TEST_F(SlotSpinCycle, ATapInTheWaitCancelsAutoSpinAndThePendingStepEndsIt) {
    openGame();
    game->autoSpin(5);
    step.seconds(2.0);
    ASSERT_EQ(state()->games, 1);
    finishSpin();
    step.seconds(1.0);  // inside the 3-second wait
    game->button_spin(nullptr);
    EXPECT_EQ(game->autoSpinsLeft, 0);
    EXPECT_FALSE(game->autoSpinLabel->isVisible());
    EXPECT_EQ(game->spinButton->file(), "spin_button_03.png");
    EXPECT_EQ(count(effects, "sfx/notify.mp3"), 0);
    step.seconds(2.5);
    EXPECT_EQ(count(effects, "sfx/notify.mp3"), 1);  // "Auto Spin Over" from the pending step
    step.seconds(10);
    EXPECT_EQ(state()->games, 1);
}

TEST_F(SlotSpinCycle, APopupPausesAutoSpinUntilItCloses) {
    openGame();
    game->autoSpin(5);
    game->popupOpen = true;
    step.seconds(6);
    EXPECT_EQ(state()->games, 0);
    game->popupOpen = false;
    step.seconds(2.1);
    EXPECT_EQ(state()->games, 1);
}

}  // namespace
