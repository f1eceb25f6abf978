// Enumeration time and spin evaluations per second (20 lines each) of the math report, the
// spin table beside the textbook evaluation in the same run on both kinds of draws, and the
// plain path beside the widest vector path.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <chrono>
#include <string>
#include <thread>

#include "CombinationDraws.h"
#include "Enumeration.h"
#include "GameDraws.h"
#include "GameGenerator.h"
#include "MonteCarlo.h"
#include "Random.h"
#include "SpinTables.h"
#include "StripArgs.h"
#include "TextbookSpin.h"
#include "slotmath/LineAwardTable.h"
#include "slotmath/SpinEvaluation.h"
#include "slotmath/SpinTable.h"
#include "slotmath/Strip.h"
#include "slotmath/VectorPath.h"

namespace {

const slotmath::LineAwardTable& awards() {
  static const slotmath::LineAwardTable table;
  return table;
}

const mathreport::SpinTables& tables() {
  static const mathreport::SpinTables t(mathreport::gameStrips(1), awards());
  return t;
}

void BM_AwardTableBuild(benchmark::State& state) {
  for (auto _ : state) {
    slotmath::LineAwardTable t;
    benchmark::DoNotOptimize(t.codes());
  }
}
BENCHMARK(BM_AwardTableBuild)->Unit(benchmark::kMillisecond);

// The game's spin table for new strips (what the game screen builds when it shuffles), on the
// plain path (argument 0) and on the widest one the processor has (1).
void BM_SpinTableBuild(benchmark::State& state) {
  const slotmath::Strips strips = mathreport::gameStrips(1);
  slotmath::setVectorPath(state.range(0) ? slotmath::bestVectorPath() : slotmath::VectorPath::Plain);
  const slotmath::LineAwardTable& shared = slotmath::sharedLineAwards();
  for (auto _ : state) {
    slotmath::SpinTable t(strips, shared);
    benchmark::DoNotOptimize(t.records());
  }
  state.SetLabel(slotmath::vectorPathName(slotmath::vectorPath()));
  slotmath::setVectorPath(slotmath::bestVectorPath());
}
BENCHMARK(BM_SpinTableBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The math report's build: the spin table and the awards each combination reaches (plain
// path 0, widest path 1).
void BM_ReportTablesBuild(benchmark::State& state) {
  const slotmath::Strips strips = mathreport::gameStrips(1);
  slotmath::setVectorPath(state.range(0) ? slotmath::bestVectorPath() : slotmath::VectorPath::Plain);
  for (auto _ : state) {
    mathreport::SpinTables t(strips, awards());
    benchmark::DoNotOptimize(t.awardReach());
  }
  state.SetLabel(slotmath::vectorPathName(slotmath::vectorPath()));
  slotmath::setVectorPath(slotmath::bestVectorPath());
}
BENCHMARK(BM_ReportTablesBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The textbook evaluation and the spin table on one thread, timed one after the other in the
// same run over the same number of spins: the textbook loop and the table on the game's draws
// (five 32-bit draws of the game generator per spin, each modulo 12 as the reels take them;
// the same values for both), and the table on the report's default draw (one 64-bit draw per
// spin). Spins per second of each and how many times faster than the textbook loop.
void BM_TableVersusTextbook(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const slotmath::SpinTable table(mathreport::gameStrips(1));
  const slotmath::Strips& strips = table.strips();
  constexpr int kSpins = 1 << 20;
  double textbookSeconds = 0, gameSeconds = 0, combinationSeconds = 0;
  std::uint64_t spins = 0;
  long long check = 0, sink = 0;
  for (auto _ : state) {
    mathreport::GameGenerator textbookDraws(7);
    mathreport::GameDraws gameDraws(7, 0);
    mathreport::CombinationDraws combinationDraws(7, 0);
    auto t0 = Clock::now();
    for (int i = 0; i < kSpins; ++i) {
      const mathbench::TextbookSpin s = mathbench::textbookSpin(strips, textbookDraws);
      check += s.linePays + s.scatters + s.bigWin;
    }
    auto t1 = Clock::now();
    for (int i = 0; i < kSpins; ++i) {
      const slotmath::SpinSummary s = table.evaluate(gameDraws.nextCombination());
      check -= s.linePays + s.scatters + s.bigWin;
    }
    auto t2 = Clock::now();
    for (int i = 0; i < kSpins; ++i) {
      const slotmath::SpinSummary s = table.evaluate(combinationDraws.nextCombination());
      sink += s.linePays + s.scatters + s.bigWin;
    }
    auto t3 = Clock::now();
    textbookSeconds += std::chrono::duration<double>(t1 - t0).count();
    gameSeconds += std::chrono::duration<double>(t2 - t1).count();
    combinationSeconds += std::chrono::duration<double>(t3 - t2).count();
    spins += kSpins;
  }
  benchmark::DoNotOptimize(sink);
  if (check != 0) state.SkipWithError("the table and the textbook evaluation disagree");
  const double n = static_cast<double>(spins);
  state.counters["textbook_Mspins_per_s"] = n / textbookSeconds / 1e6;
  state.counters["table_game_draws_Mspins_per_s"] = n / gameSeconds / 1e6;
  state.counters["table_combination_draw_Mspins_per_s"] = n / combinationSeconds / 1e6;
  state.counters["game_draws_speedup"] = textbookSeconds / gameSeconds;
  state.counters["combination_draw_speedup"] = textbookSeconds / combinationSeconds;
}
BENCHMARK(BM_TableVersusTextbook)->Unit(benchmark::kMillisecond);

// The game generator's draws (block refill on the plain path, argument 0, or the widest one, 1).
void BM_GameGenerator(benchmark::State& state) {
  slotmath::setVectorPath(state.range(0) ? slotmath::bestVectorPath() : slotmath::VectorPath::Plain);
  mathreport::GameGenerator g(7);
  std::uint32_t sum = 0;
  for (auto _ : state) sum += g();
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(slotmath::vectorPathName(slotmath::vectorPath()));
  slotmath::setVectorPath(slotmath::bestVectorPath());
}
BENCHMARK(BM_GameGenerator)->Arg(0)->Arg(1);

void BM_ExactEnumeration(benchmark::State& state) {
  const mathreport::SpinTables& t = tables();
  for (auto _ : state) {
    mathreport::ExactFigures f = mathreport::enumerate(t);
    benchmark::DoNotOptimize(f.sumLinePays);
  }
  state.SetItemsProcessed(state.iterations() * mathreport::kCombinations);
}
BENCHMARK(BM_ExactEnumeration)->Unit(benchmark::kMillisecond);

// One spin as the Monte Carlo plays it: the stops drawn, twenty lines, the scatter count.
void BM_SpinEvaluation(benchmark::State& state) {
  const mathreport::SpinTables& t = tables();
  mathreport::Random64 random(42, static_cast<std::uint64_t>(state.thread_index()));
  long long sum = 0;
  for (auto _ : state) {
    const mathreport::FastSpin spin = t.evaluate(mathreport::SpinTables::combinationFromDraw(random()));
    sum += spin.linePays + spin.scatters;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpinEvaluation)->ThreadRange(1, 8)->UseRealTime();

// The screen's line-by-line evaluation with every line's detail (the reference), for comparison.
void BM_ScreenSpinEvaluation(benchmark::State& state) {
  const slotmath::Strips strips = mathreport::gameStrips(1);
  mathreport::Random32 random(43);
  slotmath::Stops stops;
  long long sum = 0;
  for (auto _ : state) {
    for (int& s : stops) s = slotmath::stopFromDraw(random());
    sum += slotmath::evaluateSpin(strips, stops).linePays;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScreenSpinEvaluation);

int usableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return static_cast<int>(std::thread::hardware_concurrency());
  return CPU_COUNT(&set);
}

// Whole game-loop rounds; items are spin evaluations (paid and free). Arguments: threads,
// draws (0 the report's default, 1 the game's), vector path (0 plain, 1 the widest; the game
// generator's refill is what differs).
void BM_MonteCarlo(benchmark::State& state) {
  const mathreport::SpinTables& t = tables();
  mathreport::MonteCarloOptions o;
  o.threads = static_cast<int>(state.range(0));
  o.draws = state.range(1) ? mathreport::SpinDraws::Game : mathreport::SpinDraws::Combination;
  slotmath::setVectorPath(state.range(2) ? slotmath::bestVectorPath() : slotmath::VectorPath::Plain);
  o.rounds = 20'000'000ull * static_cast<std::uint64_t>(o.threads);  // well under a second per run
  std::uint64_t evals = 0;
  for (auto _ : state) {
    const mathreport::MonteCarloResult r = mathreport::runMonteCarlo(t, o);
    evals += r.evaluations();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(evals));
  state.counters["per_thread"] =
      benchmark::Counter(static_cast<double>(evals) / static_cast<double>(state.range(0)), benchmark::Counter::kIsRate);
  state.SetLabel(std::string(mathreport::spinDrawsName(o.draws)) + " draws, " +
                 slotmath::vectorPathName(slotmath::vectorPath()));
  slotmath::setVectorPath(slotmath::bestVectorPath());
}
BENCHMARK(BM_MonteCarlo)
    ->ArgNames({"threads", "game_draws", "vector"})
    ->Args({1, 0, 1})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Args({usableCores(), 0, 1})
    ->Args({usableCores(), 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
