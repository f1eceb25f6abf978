// Win evaluation on the slot machine screen: the symbol list, line pays with the wild,
// where lines read the reels, scatter awards and the bonus switch, the Big Win with free
// spins, experience and the level-up, the gamble offer's spin counts, and the credit write.
#include <algorithm>
#include <array>
#include <numeric>

#include "online/OnlineRequest.h"
#include "popups/ExitLayer.h"
#include "slot/shapeItem.h"
#include "slot/winCount.h"
#include "slot_GameSceneFixture.h"


namespace {

using quenvar::test::SlotScreenTest;

// Tests reach the evaluation in two ways. Calling determinWin after setStops evaluates the reels
// as they stand, with no stake and no step of spinCounter. Calling spinReels and then finishSpin
// takes the stake and raises the counter first, so a test that starts at counter 10 is evaluated
// at 11.
class SlotEvaluation : public SlotScreenTest {
protected:
    // Gamble popups on the screen (the gamble is the popup with a deck of cards).
    int gamblesShown() const {
        int n = 0;
        for (eng::Node* child : game->children()) {
            auto* popup = dynamic_cast<ExitLayer*>(child);
            n += popup != nullptr && popup->deck != nullptr ? 1 : 0;
        }
        return n;
    }
};

// The ids 0 to 11 in order, which serve two purposes: a sorted strip must equal them to be a
// permutation, and a shuffled strip must differ from them.
std::array<int, 12> inOrder() {
    std::array<int, 12> ids{};
    std::iota(ids.begin(), ids.end(), 0);
    return ids;
}

// Picture names join the theme number and a one-based number without a separator. Theme 1 with id
// 0 gives item11 and with id 11 gives item112, while frames 1 and 44 of the first symbol give
// symbl_11 and symbl_144.
TEST_F(SlotEvaluation, SymbolListHasThePayTablePicturesAndFrames) {
    openGame();
    ASSERT_EQ(game->symbols->count(), 12u);
    auto* first = game->symbols->at<shapeItem>(0);
    auto* last = game->symbols->at<shapeItem>(11);
    auto* wild = game->symbols->at<shapeItem>(8);
    EXPECT_EQ(first->imageName, "symbols/theme1/item11.png");
    EXPECT_EQ(first->altImageName, "symbols/theme1/item11_1.png");
    EXPECT_EQ(last->imageName, "symbols/theme1/item112.png");
    ASSERT_EQ(first->animationFrames.size(), 44u);
    EXPECT_EQ(first->animationFrames.front(), "symbols/theme1/1/symbl_11.png");
    EXPECT_EQ(first->animationFrames.back(), "symbols/theme1/1/symbl_144.png");
    EXPECT_TRUE(last->animationFrames.empty());
    EXPECT_EQ(last->winCounts->count(), 0u);
    // Pairs of count and pay. The comparison covers the order too, so the wild's entries must run
    // from five of a kind down to two.
    std::vector<std::pair<int, int>> wildRow;
    for (size_t i = 0; i < wild->winCounts->count(); ++i) {
        wildRow.emplace_back(wild->winCounts->at<winCount>(i)->count, wild->winCounts->at<winCount>(i)->pay);
    }
    EXPECT_EQ(wildRow, (std::vector<std::pair<int, int>>{{5, 5000}, {4, 1000}, {3, 200}, {2, 20}}));
    EXPECT_EQ(state()->symbolTheme, 1);
}

TEST_F(SlotEvaluation, EveryReelStripIsAPermutationAndIsTheReelsOwnOrder) {
    // Queued before openGame because the strips are drawn while the screen is built. The 65 values
    // run from 5 to 453, and once they are used up the fixture falls back to 0.
    for (uint32_t i = 0; i < 65; ++i) randoms.push_back(i * 7 + 5);
    openGame();
    for (int j = 0; j < 5; ++j) {
        std::array<int, 12> sorted = game->strips[static_cast<size_t>(j)];
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, inOrder()) << "reel " << j;
        EXPECT_EQ(GameScene::stripIds(game->reel(j)->strip), game->strips[static_cast<size_t>(j)]);
    }
    // Without this check a strip left in id order would also pass the permutation test above, so
    // it shows that the draws really reorder the symbols.
    EXPECT_NE(game->strips[0], inOrder());
}

// One line of symbols from left to right with its expected result. The positions hold 1 for each
// reel that takes part in the win and 0 for the others.
struct LineCase {
    std::array<int, 5> ids;
    int pay;
    std::vector<int> positions;  // empty when the line pays nothing
    bool bigWin;
    const char* why;
};

TEST_F(SlotEvaluation, LinePaysFromTheTableWithWildsCompleting) {
    openGame();
    // The wild's own row counts only when no ordinary symbol pays with its help. So 8, 8, 8, 0, 0
    // pays 40 as five of symbol 0, although three wilds alone pay 200, and 8, 10, 8, 11, 11 pays 8
    // rather than 20. Among ordinary symbols the highest pay wins. In 4, 4, 9, 9, 8 the wild makes
    // three of 4 and three of 9, both worth 30, and the lower id keeps the line.
    const LineCase cases[] = {
        {{0, 0, 0, 0, 0}, 40, {1, 1, 1, 1, 1}, false, "five of symbol 0"},
        {{0, 1, 2, 3, 0}, 0, {}, false, "two of symbol 0 has no entry"},
        {{6, 1, 2, 6, 3}, 12, {1, 0, 0, 1, 0}, false, "two of a kind anywhere"},
        {{9, 8, 9, 8, 1}, 300, {1, 1, 1, 1, 0}, false, "two wilds make four of symbol 9"},
        {{8, 8, 8, 0, 0}, 40, {1, 1, 1, 1, 1}, false, "three wilds and two of symbol 0 pay as symbol 0"},
        {{5, 5, 5, 6, 6}, 20, {1, 1, 1, 0, 0}, false, "three of 5 beat two of 6"},
        {{4, 4, 9, 9, 8}, 30, {1, 1, 0, 0, 1}, false, "tie of 30 keeps the lower id"},
        {{8, 8, 8, 8, 8}, 5000, {1, 1, 1, 1, 1}, true, "five wilds are the Big Win"},
        {{8, 8, 8, 8, 11}, 1000, {1, 1, 1, 1, 0}, false, "four wilds beside a symbol that never pays"},
        {{11, 8, 8, 8, 11}, 200, {0, 1, 1, 1, 0}, false, "three wilds alone"},
        {{8, 11, 8, 11, 11}, 20, {1, 0, 1, 0, 0}, false, "two wilds beside a symbol paying nothing at five"},
        {{8, 0, 1, 2, 3}, 0, {}, false, "one wild with singles pays nothing"},
        {{8, 6, 1, 2, 3}, 12, {1, 1, 0, 0, 0}, false, "one wild makes two of symbol 6"},
        {{8, 10, 8, 11, 11}, 8, {1, 1, 1, 0, 0}, false, "two wilds with symbol 10 pay as three of 10"},
        {{11, 11, 11, 11, 11}, 0, {}, false, "symbol 11 pays nothing"},
    };
    for (const LineCase& c : cases) {
        game->bigWin = false;
        // A value that no result contains, so a call that left the old positions in place would
        // fail. A line that pays nothing has to empty the list.
        game->winPositions = {9, 9};
        const int pay = game->determineLineWin(c.ids[0], c.ids[1], c.ids[2], c.ids[3], c.ids[4]);
        EXPECT_EQ(pay, c.pay) << c.why;
        EXPECT_EQ(game->winPositions, c.positions) << c.why;
        EXPECT_EQ(game->bigWin, c.bigWin) << c.why;
    }
}

TEST_F(SlotEvaluation, GetIndexReadsEachRowAndWrapsAroundTheStrip) {
    openGame();
    // Strips in id order: the entry is the symbol. Line 1 is the middle row, 2 the top, 3 the
    // bottom; line 4 runs 2, 0, 1, 0, 2.
    struct Case { int stop; int line; int reel; int expected; };
    const Case cases[] = {
        {5, 0, 0, 4}, {5, 1, 0, 3}, {5, 2, 0, 5},
        {0, 0, 1, 11}, {0, 1, 1, 10}, {0, 2, 1, 0},
        {1, 0, 2, 0}, {1, 1, 2, 11}, {1, 2, 2, 1},
        {0, 3, 0, 10}, {0, 3, 1, 11}, {0, 3, 2, 0},
    };
    for (const Case& c : cases) {
        game->reel(c.reel)->stopIndex = c.stop;
        EXPECT_EQ(game->getIndex(c.line, c.reel), c.expected) << "stop " << c.stop << " line " << c.line + 1;
    }
    // The table is flat, with five reels per line, so an entry is found at line * 5 + reel. Its
    // values are row codes and not distances from the stop: 0 is the middle row, 1 the bottom and
    // 2 the top.
    EXPECT_EQ(GameScene::arrIndex[3 * 5 + 0], 2);
    EXPECT_EQ(GameScene::arrIndex[19 * 5 + 4], 2);
}

struct ScatterCase {
    std::array<int, 5> stops;
    bool bonus;
    int spins;
    int multiplier;
    bool creditedNow;
};

// Four scatters give 5 spins at multiplier 2, five give 10 at multiplier 3, and three give none.
// An award also holds back the coins of the same spin, while with the switch off the same four
// scatters leave the win to be credited at once.
TEST_F(SlotEvaluation, ScattersAwardFreeSpinsOnlyWhileTheBonusSwitchIsOn) {
    // Stop 7 shows 7 (scatter) in the bottom row, stop 11 shows 11, 10, 9.
    const ScatterCase cases[] = {
        {{7, 7, 7, 7, 11}, true, 5, 2, false},
        {{7, 7, 7, 7, 7}, true, 10, 3, false},
        {{7, 7, 7, 7, 11}, false, 0, 1, true},
        {{7, 7, 7, 11, 11}, true, 0, 1, true},
    };
    openGame();
    for (const ScatterCase& c : cases) {
        // Plan, queue, remaining spins and multiplier together describe an award, so they are
        // cleared together. Otherwise the spins of one case would mix with those of the next.
        game->freeSpinPlan.clear();
        game->freeSpinQueue->clear();
        game->freeSpinsLeft = 0;
        game->multiplier = 1;
        game->popupOpen = false;
        state()->bonus = c.bonus;
        const double before = state()->score;
        const double storedBefore = eng::SettingsStore::shared().getDouble("score", -1);
        writes.clear();
        setStops(c.stops);
        game->determinWin();
        // With a win of 0 the credited and the held-back balance would be equal, and the score
        // checks below would prove nothing.
        ASSERT_GT(game->lastWin, 0);
        EXPECT_EQ(game->freeSpinsLeft, c.spins);
        EXPECT_EQ(game->multiplier, c.multiplier);
        EXPECT_EQ(game->freeSpinQueue->count(), c.spins > 0 ? 1u : 0u);
        EXPECT_EQ(state()->score, c.creditedNow ? before + game->lastWin : before);
        // A win credited at once reaches the store at once.
        EXPECT_EQ(count(writes, "score"), c.creditedNow ? 1 : 0);
        EXPECT_EQ(eng::SettingsStore::shared().getDouble("score", -1), c.creditedNow ? state()->score : storedBefore);
        EXPECT_EQ(count(effects, "sfx/sound3.mp3"), c.spins > 0 ? 1 : 0);  // "sound2" plays sound3.mp3
        effects.clear();
    }
}

TEST_F(SlotEvaluation, BigWinWithFreeSpinsCreditsTheWinOnceAndShowsBoth) {
    openGame();
    state()->bonus = true;
    const double before = state()->score;
    // Stop 9 everywhere: wilds across the middle row, scatters across the top.
    setStops({9, 9, 9, 9, 9});
    game->determinWin();
    EXPECT_TRUE(game->bigWin);
    EXPECT_TRUE(game->betLines->at<BetLine>(0)->won);
    EXPECT_EQ(game->freeSpinsLeft, 10);
    EXPECT_EQ(game->multiplier, 3);
    EXPECT_EQ(state()->score, before);  // nothing credited before a popup is collected
    EXPECT_EQ(count(effects, "sfx/sound2.mp3"), 1);  // "sound3": the Big Win
    std::vector<ExitLayer*> popups;
    for (eng::Node* child : game->children()) {
        if (auto* p = dynamic_cast<ExitLayer*>(child)) popups.push_back(p);
    }
    // Both popups are present at once, but only the second carries coins. The free-spin popup has
    // 0, so that collecting both pays the win a single time.
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[0]->popupType, 4);
    EXPECT_EQ(popups[0]->coins, 0);
    EXPECT_EQ(popups[0]->freeSpins, 10);
    EXPECT_EQ(popups[1]->popupType, 2);
    EXPECT_EQ(popups[1]->coins, game->lastWin);
    EXPECT_TRUE(game->popupOpen);
}

TEST_F(SlotEvaluation, ExperienceGrowsWithTheWinUpToItsCap) {
    struct Case { int win; int points; };
    // The points fit 3 + win / 500 with the fraction dropped: 60000 gives 3 + 120 = 123. Beyond a
    // limit between 61000 and 62000 the result falls to a flat 5 instead of staying at the highest
    // value.
    const Case cases[] = {{0, 3}, {1, 3}, {60000, 123}, {61000, 125}, {62000, 5}, {1000000, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(0 + GameScene::experienceFor(c.win)), c.points) << c.win;
    }
}

TEST_F(SlotEvaluation, ALosingSpinGrantsTwoPointsAsItStartsAndThreeForItsEvaluation) {
    openGame([](gameData* d) {
        d->levelprog = 100;
        d->score = 1000;
    });
    // Set after openGame so that building the strips does not use them up. Each draw lands one
    // stop lower, so 4 gives stop 3, while a draw of 0 wraps to stop 11. The rows shown hold
    // neither symbol 7 nor symbol 8.
    randoms = {1, 1, 4, 2, 4};  // stops 0, 0, 3, 1, 3: nothing pays, no scatter
    ASSERT_TRUE(game->spinReels());
    EXPECT_EQ(state()->levelprog, 102);
    finishSpin();
    EXPECT_EQ(game->lastWin, 0);
    EXPECT_EQ(state()->levelprog, 105);
    // 100 + 2 + 3 = 105 points, which is 4.2% of a bar of about 2500.
    EXPECT_EQ(game->percentLabel->string(), "4.2%");
    EXPECT_EQ(game->winLabel->string(), "0");
    EXPECT_EQ(state()->score, 980);
    EXPECT_EQ(count(writes, "score"), 1);  // the stake only: nothing to credit
}

// The 5 points above 2499 are lost, not carried into the new level. The label and bar show a full
// 100% for the level just finished, and the next updateProgress brings the label to 0.0% without
// raising the level again.
TEST_F(SlotEvaluation, FullBarRaisesTheLevelAndDropsTheExcess) {
    openGame([](gameData* d) { d->level = 4; });
    state()->levelprog = 2499 + 5;
    game->updateProgress();
    EXPECT_EQ(state()->level, 5);
    EXPECT_EQ(state()->levelprog, 0);
    EXPECT_EQ(game->percentLabel->string(), "100.0%");
    EXPECT_EQ(game->levelLabel->string(), "5");  // the new level shows at once, behind the popup
    EXPECT_EQ(count(effects, "sfx/sound3.mp3"), 1);
    EXPECT_EQ(eng::SettingsStore::shared().getInt("level", 0), 5);
    step.seconds(1.1);
    EXPECT_FLOAT_EQ(game->experienceBar->percentage(), 100.0f);
    game->popupOpen = false;
    game->updateProgress();
    EXPECT_EQ(game->levelLabel->string(), "5");
    EXPECT_EQ(game->percentLabel->string(), "0.0%");
    EXPECT_EQ(state()->level, 5);
}

TEST_F(SlotEvaluation, GambleIsOfferedAtItsSpinCountsAndWaitsThroughFreeSpins) {
    openGame();
    setStops({11, 11, 11, 11, 11});  // no scatter, no wild: no award popup
    struct Case { int counter; bool freeMode; bool offered; bool pendingAfter; };
    // The rows build on each other, since gamblePending is not reset between them. Counter 11 in
    // free-spin mode stores the offer, 13 keeps it, and 14 makes it once the mode is off, although
    // 14 is not an offer count itself.
    const Case cases[] = {
        {10, false, false, false}, {11, false, true, false}, {12, false, false, false},
        {32, false, true, false},  {64, false, true, false}, {45, false, false, false},
        {11, true, false, true},   {13, true, false, true},  {14, false, true, false},
    };
    for (const Case& c : cases) {
        effects.clear();
        game->popupOpen = false;
        game->spinCounter = c.counter;
        game->freeSpinMode = c.freeMode;
        game->determinWin();
        EXPECT_EQ(count(effects, "sfx/sound1.mp3"), c.offered ? 1 : 0) << c.counter;
        EXPECT_EQ(game->gamblePending, c.pendingAfter) << c.counter;
    }
}

TEST_F(SlotEvaluation, AGambleOfferThatFindsAPopupOpenIsDropped) {
    openGame();
    setStops({11, 11, 11, 11, 11});
    game->spinCounter = 11;
    game->popupOpen = true;
    game->determinWin();
    // The sound plays even though no gamble appears, so it marks the offer and not the popup. The
    // dropped offer is not stored either: counter 12 brings nothing, and the next gamble comes at
    // 32.
    EXPECT_EQ(count(effects, "sfx/sound1.mp3"), 1);
    EXPECT_EQ(gamblesShown(), 0);
    EXPECT_FALSE(game->gamblePending);
    game->popupOpen = false;
    game->spinCounter = 12;
    game->determinWin();
    EXPECT_EQ(gamblesShown(), 0);
    game->spinCounter = 32;
    game->determinWin();
    EXPECT_EQ(gamblesShown(), 1);
    EXPECT_TRUE(game->popupOpen);
}

TEST_F(SlotEvaluation, TheTenthSpinsGambleWaitsForTheLastFreeSpin) {
    openGame();
    game->freeSpinsLeft = game->freeSpinPlan.add({2, 2});
    game->freeSpinMode = true;
    game->spinCounter = 10;
    ASSERT_TRUE(game->spinReels());  // counter 11, one free spin left
    finishSpin();
    // Stops the timer that would start the next free spin by itself, so the checks below see the
    // state between the two spins and the test starts the last one.
    game->unschedule("startFreeSpin");
    EXPECT_TRUE(game->gamblePending);
    EXPECT_EQ(count(effects, "sfx/sound1.mp3"), 0);
    EXPECT_EQ(gamblesShown(), 0);
    ASSERT_TRUE(game->spinReels());  // the last free spin ends the free-spin mode as it starts
    EXPECT_FALSE(game->freeSpinMode);
    finishSpin();
    EXPECT_FALSE(game->gamblePending);
    EXPECT_EQ(count(effects, "sfx/sound1.mp3"), 1);
    EXPECT_EQ(gamblesShown(), 1);
}

TEST_F(SlotEvaluation, RankIsAskedEveryFortyFifthSpinWhenAKeyIsStored) {
    openGame([](gameData* d) { d->score = 100000; });
    std::vector<std::string> bodies;
    OnlineRequest::setListener([&bodies](const std::string& command, const std::string& path, const std::string& body) {
        // Other online requests are left out, so the sizes checked below count rank requests
        // alone.
        if (command == "myrank" && path == "/Score.svc/Rest/myrank") bodies.push_back(body);
    });
    setStops({11, 11, 11, 11, 11});
    struct Case { int counter; const char* devid; bool asked; };
    // Multiples of 45 ask for the rank, but an empty devid suppresses the request even at 45.
    const Case cases[] = {
        {44, "dev-7", false}, {45, "dev-7", true}, {46, "dev-7", false},
        {90, "dev-7", true},  {135, "dev-7", true}, {45, "", false},
    };
    for (const Case& c : cases) {
        bodies.clear();
        game->popupOpen = false;
        game->spinCounter = c.counter;
        state()->devid = c.devid;
        game->determinWin();
        ASSERT_EQ(bodies.size(), c.asked ? 1u : 0u) << c.counter << " " << c.devid;
        if (c.asked) {
            EXPECT_NE(bodies[0].find("\"devID\":\"dev-7\""), std::string::npos) << bodies[0];
        }
    }
    // Through a real spin: the 44th spin of a run brings the counter to 45.
    bodies.clear();
    state()->devid = "dev-7";
    game->popupOpen = false;
    game->spinCounter = 44;
    ASSERT_TRUE(game->spinReels());
    EXPECT_TRUE(bodies.empty());  // asked after the evaluation, not as the spin starts
    finishSpin();
    EXPECT_EQ(bodies.size(), 1u);
}

}  // namespace
