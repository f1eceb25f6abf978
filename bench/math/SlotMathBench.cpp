// Enumeration time and spin evaluations per second (20 lines each) of the math report, and
// the spin table beside the textbook evaluation in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "Enumeration.h"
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
// same run on the same stream of 32-bit draws (five per spin, each modulo 12): spins per
// second of each and how many times faster the table is.
void BM_TableVersusTextbook(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const slotmath::SpinTable table(mathreport::gameStrips(1));
  const slotmath::Strips& strips = table.strips();
  constexpr int kSpins = 1 << 20;
  double textbookSeconds = 0, tableSeconds = 0;
  std::uint64_t spins = 0;
  long long check = 0;
  for (auto _ : state) {
    mathreport::Random32 a(7), b(7);
    auto t0 = Clock::now();
    for (int i = 0; i < kSpins; ++i) {
      const mathbench::TextbookSpin s = mathbench::textbookSpin(strips, a);
      check += s.linePays + s.scatters + s.bigWin;
    }
    auto t1 = Clock::now();
    for (int i = 0; i < kSpins; ++i) {
      const slotmath::SpinSummary s = mathbench::tableSpin(table, b);
      check -= s.linePays + s.scatters + s.bigWin;
    }
    auto t2 = Clock::now();
    textbookSeconds += std::chrono::duration<double>(t1 - t0).count();
    tableSeconds += std::chrono::duration<double>(t2 - t1).count();
    spins += kSpins;
  }
  if (check != 0) state.SkipWithError("the table and the textbook evaluation disagree");
  state.counters["textbook_Mspins_per_s"] = static_cast<double>(spins) / textbookSeconds / 1e6;
  state.counters["table_Mspins_per_s"] = static_cast<double>(spins) / tableSeconds / 1e6;
  state.counters["table_speedup"] = textbookSeconds / tableSeconds;
}
BENCHMARK(BM_TableVersusTextbook)->Unit(benchmark::kMillisecond);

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

// Whole game-loop rounds on every core; items are spin evaluations (paid and free).
void BM_MonteCarlo(benchmark::State& state) {
  const mathreport::SpinTables& t = tables();
  mathreport::MonteCarloOptions o;
  o.threads = static_cast<int>(state.range(0));
  o.rounds = 20'000'000ull * static_cast<std::uint64_t>(o.threads);  // about a second per run
  std::uint64_t evals = 0;
  for (auto _ : state) {
    const mathreport::MonteCarloResult r = mathreport::runMonteCarlo(t, o);
    evals += r.evaluations();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(evals));
  state.counters["per_thread"] =
      benchmark::Counter(static_cast<double>(evals) / static_cast<double>(state.range(0)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MonteCarlo)->Arg(1)->Arg(static_cast<int>(std::thread::hardware_concurrency()))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
