// The math tool's Monte Carlo on the game's draws plays the spins the slot machine screen
// plays: with the screen's random source set to the game generator on a seed, the tool's
// draws for that seed stop the reels where the screen's stop, its table gives each spin's
// line pay, Big Win and scatters as the screen credits them, and a run over whole rounds
// (paid spins, the free spins they win, their multipliers) sums what the screen paid.
#include <random>

#include "GameDraws.h"
#include "MonteCarlo.h"
#include "SpinTables.h"
#include "popups/ExitLayer.h"
#include "slot_GameSceneFixture.h"

namespace {

using quenvar::test::SlotScreenTest;

class SlotMathDraws : public SlotScreenTest {
protected:
    void closePopups() {
        std::vector<ExitLayer*> open;
        for (eng::Node* child : game->children()) {
            if (auto* popup = dynamic_cast<ExitLayer*>(child)) open.push_back(popup);
        }
        for (ExitLayer* popup : open) popup->removeFromParent();
        game->popupOpen = false;
    }
};

TEST_F(SlotMathDraws, TheToolsGameDrawsThroughTheTablePlayTheScreensOwnSpins) {
    for (uint32_t i = 0; i < 65; ++i) randoms.push_back(i * 7919u + 13u);  // shuffled strips
    openGame([](gameData* d) {
        d->score = 1e9;
        d->bet = 1;
        d->bonus = true;
    });
    const mathreport::SpinTables tables(game->strips, slotmath::sharedLineAwards());

    constexpr uint32_t kSeed = 20240611u;
    constexpr int kRounds = 400;
    std::mt19937 reels(kSeed);   // the game generator the screen spins on
    std::mt19937 others(99);     // what else the screen draws (the gamble's cards)
    eng::setRandomSource([&] { return static_cast<uint32_t>(others()); });
    mathreport::GameDraws draws(kSeed, 0);

    mathreport::MonteCarloResult screen;  // the screen's spins, summed as the Monte Carlo sums
    std::uint64_t roundWin = 0;
    int paidSpins = 0;
    auto endRound = [&] { screen.sumRoundWinSq += static_cast<unsigned __int128>(roundWin) * roundWin; };
    for (int spin = 0;; ++spin) {
        SCOPED_TRACE(spin);
        const bool paid = slotmath::spinIsPaid(game->freeSpinsLeft);
        if (paid) {
            if (paidSpins > 0) endRound();
            if (paidSpins == kRounds) break;
            ++paidSpins;
            roundWin = 0;
        }
        eng::setRandomSource([&] { return static_cast<uint32_t>(reels()); });
        ASSERT_TRUE(game->spinReels());
        eng::setRandomSource([&] { return static_cast<uint32_t>(others()); });
        const int multiplier = game->spinInFlight.multiplier;
        finishSpin();
        ASSERT_FALSE(game->isSpinning);

        const slotmath::Stops stops = draws.nextStops();
        for (int j = 0; j < 5; ++j) ASSERT_EQ(game->reel(j)->stopIndex, stops[static_cast<size_t>(j)]) << "reel " << j;
        const mathreport::FastSpin table = tables.evaluate(stops);
        ASSERT_EQ(game->lastWin, table.linePays * multiplier);
        ASSERT_EQ(game->bigWin, table.bigWin);
        const slotmath::ScatterAward award = slotmath::scatterAward(table.scatters);
        ASSERT_EQ(game->spinInFlight.active, false);
        const std::uint64_t win = static_cast<std::uint64_t>(game->lastWin);
        roundWin += win;
        screen.bigWins += game->bigWin;
        if (paid) {
            ++screen.rounds;
            screen.baseWin += win;
            screen.hits += win > 0;
            screen.triggers += award.awarded();
        } else {
            ++screen.freeSpins;
            screen.freeSpinWin += win;
            screen.retriggers += award.awarded();
        }
        game->unschedule("startFreeSpin");
        game->unschedule("startAutoSpin");
        closePopups();
    }

    mathreport::MonteCarloOptions o;
    o.rounds = kRounds;
    o.seed = kSeed;
    o.draws = mathreport::SpinDraws::Game;
    o.threads = 1;
    const mathreport::MonteCarloResult tool = mathreport::runMonteCarlo(tables, o);
    EXPECT_EQ(tool.rounds, screen.rounds);
    EXPECT_EQ(tool.baseWin, screen.baseWin);
    EXPECT_EQ(tool.hits, screen.hits);
    EXPECT_EQ(tool.triggers, screen.triggers);
    EXPECT_EQ(tool.freeSpins, screen.freeSpins);
    EXPECT_EQ(tool.retriggers, screen.retriggers);
    EXPECT_EQ(tool.freeSpinWin, screen.freeSpinWin);
    EXPECT_EQ(tool.bigWins, screen.bigWins);
    EXPECT_TRUE(tool.sumRoundWinSq == screen.sumRoundWinSq);
    // The rounds reach the free spins and their multipliers.
    EXPECT_GT(screen.triggers, 0u);
    EXPECT_GT(screen.freeSpinWin, 0u);
}

}  // namespace
